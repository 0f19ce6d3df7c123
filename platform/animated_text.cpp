#include "platform/animated_text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(AnimatedText)

void AnimatedText::declare(TypeBuilder<AnimatedText>& t) {
    SKY_FIELD(t, characters_per_second);
    SKY_METHOD(t, set_text);
    SKY_METHOD(t, play);
}

namespace {

// Code points, counting every byte that does not continue a sequence.
int count_letters(const std::string& s) {
    int n = 0;
    // In UTF-8, continuation bytes have the form 10xxxxxx, so "é", stored as C3 A9, counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Bytes that hold the first `letters` code points.
std::size_t prefix_bytes(const std::string& s, int letters) {
    std::size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        // Stops at the lead byte after the wanted letters, never inside one: for "aéb" and 2
        // letters the result is 3 bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == letters) break;
    }
    return i;
}

}  // namespace

void AnimatedText::awake() {
    // Content often types the text into the label itself.
    if (text_.empty())
        if (Text* t = target()) set_text(t->text);
}

Text* AnimatedText::target() { return game_object().get_component<Text>(); }

void AnimatedText::set_text(std::string text) {
    // Typed out in the player's language: a part of an English sentence has no translation.
    text_ = engine().messages().translated(text);
    letters_ = count_letters(text_);
    if (!playing_) show(letters_);
}

void AnimatedText::play() {
    elapsed_ = 0;
    // With no letters or no positive speed there is nothing to animate, and the whole text shows
    // at once.
    playing_ = letters_ > 0 && characters_per_second > 0;
    show(playing_ ? 0 : letters_);
}

void AnimatedText::update() {
    if (!playing_) return;
    elapsed_ += engine().time().unscaled_delta_time();
    // At 40 letters a second, 0.11 s gives 4.4, so 4 letters show.
    int n = static_cast<int>(std::floor(elapsed_ * characters_per_second));
    if (n >= letters_) {
        n = letters_;
        playing_ = false;
    }
    if (n != shown_) show(n);
}

void AnimatedText::show(int letters) {
    shown_ = letters;
    Text* t = target();
    if (!t) return;
    if (letters >= letters_) t->set_text(text_);
    else t->set_text(text_.substr(0, prefix_bytes(text_, letters)));
}

}  // namespace sky::platform
