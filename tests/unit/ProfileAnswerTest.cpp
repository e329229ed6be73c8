#include "ProfileAnswer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A profile function whose whole answer is `answer` (a list ends in two NULs), filling a buffer
// as the platform does: cut short to the buffer, then reporting its size less two.
std::uint32_t Answering(const std::wstring& answer, wchar_t* buffer, std::uint32_t size)
{
    if (answer.size() + 2 < size) {
        answer.copy(buffer, answer.size());
        return static_cast<std::uint32_t>(answer.size());
    }
    answer.copy(buffer, size - 2);
    buffer[size - 2] = buffer[size - 1] = L'\0';
    return size - 2;
}

} // namespace

TEST(ProfileAnswer, GrowsTheBufferUntilTheAnswerIsWholeAndRemembersItsSize)
{
    const std::wstring answer(5000, L'x');
    std::uint32_t size = 0;
    const std::wstring got = ProfileAnswer(size, [&](wchar_t* b, std::uint32_t n) { return Answering(answer, b, n); });
    EXPECT_EQ(got, answer + L'\0');
    EXPECT_EQ(size, 8192u);
}

// An answer longer than the longest buffer is never taken for the whole: it refuses.
TEST(ProfileAnswer, AnAnswerTooLongForTheLongestBufferIsRefusedNotCut)
{
    const std::wstring answer(10000, L'x');
    std::uint32_t size = 0;
    EXPECT_THROW(ProfileAnswer(size, [&](wchar_t* b, std::uint32_t n) { return Answering(answer, b, n); }, 4096),
                 Exception);
    size = 0;
    EXPECT_EQ(ProfileAnswer(size, [&](wchar_t* b, std::uint32_t n) { return Answering(answer, b, n); }, 16384),
              answer + L'\0');
}
