#pragma once
// Reserved for the animator interface; the engine layer adds it in its own issue.
#include "core/object.h"
