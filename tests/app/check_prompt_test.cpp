/*
 * Checks the wording of the question asked before a setting with findings is sent, and the memory
 * of "don't ask again" answers. The findings are real ones, made by running checkSetting() on the
 * startup setting with one control changed. An answer holds for one setting name together with its
 * findings, and a second object on the same path must know it too.
 */
#include "app/check_prompt.h"

#include <gtest/gtest.h>

#include "model/device_setting.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace tonarix;

namespace {

std::vector<CheckFinding> findingsWith(int knobCc) {
    DeviceSetting s = startupDefaultSetting();
    // Control index 3 is K4, here on layer 1. With 74 it sends the same as K1, which gives the
    // single finding the first test expects.
    s.at(3, 1) = {KIND_CONTROLLER, 1, static_cast<std::uint8_t>(knobCc), 0};
    return checkSetting(s);
}

}  // namespace

TEST(CheckPrompt, TheQuestionAndTheListSayHowMany) {
    EXPECT_EQ(sendCheckQuestion(1), "1 thing to check \xE2\x80\x94 Send anyway?");
    EXPECT_EQ(sendCheckQuestion(3), "3 things to check \xE2\x80\x94 Send anyway?");
    EXPECT_EQ(sendCheckQuestion(12), "12 things to check \xE2\x80\x94 Send anyway?");
    const auto findings = findingsWith(74);
    ASSERT_EQ(findings.size(), 1u);
    // rfind() from position 0 can match only at the start, so this asks whether the text begins
    // so.
    EXPECT_EQ(findingListItem(findings[0]).rfind("Layer 1: K1 and K4 both send", 0), 0u);
    EXPECT_EQ(findingsAbout(findings, 3, 1), findings[0].text);
    EXPECT_EQ(findingsAbout(findings, 3, 2), "");
}

TEST(CheckPrompt, DontAskAgainHoldsForTheSameFindingsOfTheSetting) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "tonarix" / CHECK_ACKNOWLEDGEMENTS_FILE_NAME).string();
    const auto doubled = findingsWith(74);
    const auto worse = findingsWith(64);
    {
        // The block ends this object, so the check after it relies on what was written to the
        // file.
        CheckAcknowledgements answers(path);
        EXPECT_FALSE(answers.asksAbout("Live1", {}));  // nothing found: nothing to ask
        EXPECT_TRUE(answers.asksAbout("Live1", doubled));
        ASSERT_TRUE(answers.dontAskAgain("Live1", doubled));
        EXPECT_FALSE(answers.asksAbout("Live1", doubled));
        EXPECT_TRUE(answers.asksAbout("Live2", doubled)) << "another setting";
        EXPECT_TRUE(answers.asksAbout("Live1", worse)) << "another finding";
    }
    // The next run knows it too; a file it cannot read knows nothing.
    EXPECT_FALSE(CheckAcknowledgements(path).asksAbout("Live1", doubled));
    EXPECT_TRUE(CheckAcknowledgements((dir.path() / "missing.conf").string()).asksAbout("Live1", doubled));
    // Findings built separately but alike give the same fingerprint: it depends on their content.
    EXPECT_EQ(CheckAcknowledgements::fingerprint(doubled), CheckAcknowledgements::fingerprint(findingsWith(74)));
    EXPECT_NE(CheckAcknowledgements::fingerprint(doubled), CheckAcknowledgements::fingerprint(worse));
}

TEST(CheckPrompt, AFailedWriteKeepsTheAnswerForThisRun) {
    testsupport::TempDir dir;
    // A plain file stands where the path needs a directory, so the write fails whatever the
    // permissions.
    testsupport::writeBytes(dir.path() / "file", {'x'});
    CheckAcknowledgements answers((dir.path() / "file" / "checked.conf").string());
    const auto doubled = findingsWith(74);
    EXPECT_FALSE(answers.dontAskAgain("Live1", doubled));
    EXPECT_FALSE(answers.asksAbout("Live1", doubled));
}
