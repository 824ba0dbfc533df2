#include "engine/presentation/PresentationControls.h"

#include <nlohmann/json.hpp>

#include "engine/input/InputMap.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

std::optional<ThumbLayout> readThumbLayout(const nlohmann::json& data, const InputMap& vocabulary,
                                           std::string& error) {
    if (!data.is_object()) {
        error = std::string(": expected an object, found ") + data.type_name();
        return std::nullopt;
    }
    ThumbLayout layout;
    for (auto& [key, value] : data.items()) {
        if (key == "stick" && value.is_boolean()) {
            layout.stick = value.get<bool>();
        } else if (key == "buttons" && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string() || !vocabulary.isButton(value[i].get<std::string>())) {
                    error = "/buttons/" + std::to_string(i) + ": not a virtual button name";
                    return std::nullopt;
                }
                layout.buttons.push_back(value[i].get<std::string>());
            }
        } else if (key == "stick" || key == "buttons") {
            error = "/" + key + (key == "stick" ? ": expected true or false" : ": expected a list");
            return std::nullopt;
        } else {
            error = "/" + key + ": unknown key '" + key + "'";
            return std::nullopt;
        }
    }
    return layout;
}

void installThumbControls(Engine& engine) {
    auto& m = engine.addModule(std::make_unique<ThumbControlsModule>());
    const InputMap& vocabulary = inputMapOf(engine);
    engine.scenes().addSection({"touchControls",
                                [&vocabulary](const nlohmann::json& j, std::string& error) {
                                    return readThumbLayout(j, vocabulary, error).has_value();
                                },
                                [&m, &vocabulary](int sceneId, const nlohmann::json& j) {
                                    std::string error;
                                    if (auto layout = readThumbLayout(j, vocabulary, error))
                                        m.apply(sceneId, std::move(*layout));
                                }});
}

}  // namespace rs::engine
