#pragma once
// A typewriter effect for a UI text on the same object: set the text, play it from the start,
// and the letters appear one after another. It counts unscaled time, so a text set on a paused
// screen still types itself out.
#include <string>

#include "engine/reflect/type_builder.h"

namespace sky {
class Text;
}

namespace sky::platform {

class AnimatedText : public Component {
    SKY_COMPONENT(AnimatedText)
public:
    float characters_per_second = 40;

    // The whole text; what shows is its first letters while the animation runs.
    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // Starts the animation from the first letter.
    void play();
    bool playing() const { return playing_; }
    // Letters (UTF-8 code points) showing now, and in the whole text.
    int shown_letters() const { return shown_; }
    int letter_count() const { return letters_; }

    void awake() override;
    void update() override;
    static void declare(TypeBuilder<AnimatedText>& t);

private:
    Text* target();
    void show(int letters);

    std::string text_;
    int letters_ = 0;
    int shown_ = 0;
    float elapsed_ = 0;
    bool playing_ = false;
};

}  // namespace sky::platform
