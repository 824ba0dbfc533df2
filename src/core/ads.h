#pragma once
// Reserved for the ads interface; the engine layer adds it in its own issue.
#include "core/object.h"
