/*
 * Runs isValidUtf8 over a table of byte strings and compares each answer with the expected one;
 * many rows sit on the edge of a range, such as U+10FFFF, with a partner just past it.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case
{
    const char* name;
    QByteArray bytes;
    bool valid;
};

TEST(Utf8, AcceptsWellFormedTextAndRejectsEveryMalformedSequence)
{
    // The NUL row passes its length because the constructor would otherwise stop at the first zero
    // byte. The literal "\xE2\x82" "a" is split because a hex escape swallows every hex digit
    // after it, the letter a included.
    const Utf8Case cases[] = {
        {"empty", QByteArray(), true},
        {"ascii", QByteArray("ffmpeg: No such file"), true},
        {"nul byte", QByteArray("a\0b", 3), true},
        {"two-byte e-acute", QByteArray("\xC3\xA9"), true},
        {"three-byte euro", QByteArray("\xE2\x82\xAC"), true},
        {"four-byte emoji", QByteArray("\xF0\x9F\x8E\xB5"), true},
        {"smallest two-byte U+0080", QByteArray("\xC2\x80"), true},
        {"last before surrogates U+D7FF", QByteArray("\xED\x9F\xBF"), true},
        {"first after surrogates U+E000", QByteArray("\xEE\x80\x80"), true},
        {"largest U+10FFFF", QByteArray("\xF4\x8F\xBF\xBF"), true},
        {"stray continuation", QByteArray("\x80"), false},
        {"lone 0xFF", QByteArray("\xFF\xFE"), false},
        {"five-byte lead", QByteArray("\xF8\x88\x80\x80\x80"), false},
        {"overlong slash C0 AF", QByteArray("\xC0\xAF"), false},
        {"overlong C1", QByteArray("\xC1\xBF"), false},
        {"overlong three-byte U+007F", QByteArray("\xE0\x81\xBF"), false},
        {"overlong four-byte U+FFFF", QByteArray("\xF0\x8F\xBF\xBF"), false},
        {"surrogate U+D800", QByteArray("\xED\xA0\x80"), false},
        {"surrogate U+DFFF", QByteArray("\xED\xBF\xBF"), false},
        {"above U+10FFFF", QByteArray("\xF4\x90\x80\x80"), false},
        {"truncated at end", QByteArray("ok \xE2\x82"), false},
        {"truncated before ascii", QByteArray("\xE2\x82" "a"), false},
        {"lead followed by lead", QByteArray("\xC3\xC3\xA9"), false},
    };
    // A failure would show only two booleans, so the row's name is added to tell which bytes were
    // judged wrongly.
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

} // namespace
