// The instructions that the show's hot work takes on DOSBox's 386, counted one by one by
// COUNT.COM (the trap flag, INT 1): a star step at most 4,000, over the 20 steps after the
// closing lines. Prints the figures: per title glyph, per star step, per interference pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "../support/screen_texts.h"
#include "dosbox_session.h"

namespace {

// COUNT.TXT: the numbers after each name.
std::map<std::string, std::vector<long>> CountShow()
{
    DosboxRun run;
    run.Files = {COUNT_COM};
    run.Command = "COUNT.COM";
    run.Cycles = "max"; // the counts do not depend on the speed
    DosboxOutcome dosbox = RunInDosbox(run);
    EXPECT_EQ(dosbox.Failure, "");
    EXPECT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    EXPECT_EQ(dosbox.ExitCode, 0);
    std::map<std::string, std::vector<long>> counts;
    std::istringstream lines(dosbox.File("COUNT.TXT").value_or(""));
    std::string line, name;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        in >> name;
        for (long n; in >> n;)
            counts[name].push_back(n);
    }
    return counts;
}

long TitleGlyphs()
{
    long glyphs = 0;
    for (const ScreenLine &line : TitleLines())
        glyphs += long(std::string(line.Text).size());
    return glyphs;
}

TEST(InstructionsInDosbox, AStarStepTakesAtMost4000)
{
    auto counts = CountShow();
    ASSERT_EQ(counts["step"].size(), 2u);
    ASSERT_EQ(counts["title"].size(), 1u);
    ASSERT_EQ(counts["interference"].size(), 1u);
    long glyphs = TitleGlyphs();
    std::printf("title %ld instructions, %ld glyphs: %.0f a glyph\n", counts["title"][0], glyphs,
                double(counts["title"][0]) / double(glyphs));
    std::printf("star step %ld instructions the first, %ld the largest of 20\n", counts["step"][0],
                counts["step"][1]);
    std::printf("interference %ld instructions: %.2f a pixel of 232,800\n",
                counts["interference"][0], double(counts["interference"][0]) / 232800.0);
    EXPECT_LE(counts["step"][1], 4000);
    // A step erases and draws 155 stars, each at least a load of its pixel.
    EXPECT_GE(counts["step"][0], 2 * 155);
}

} // namespace
