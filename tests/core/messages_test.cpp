// Tests of the message seam: texts to the sink, scripted answers, the working percentage, fatal.
#include "core/messages.h"

#include <gtest/gtest.h>

#include "tests/support/message_capture.h"

// Routes the message functions through a message_capture and compares what arrives there:
// formatted texts, questions with their scripted answers, and progress lines. The fatal error ends
// the process, so it runs in a death test instead.
TEST(Messages, ErrorsAndNotesReachTheSinkFormatted) {
  message_capture capture;
  EXPECT_EQ(message_error(TXT_READ_FAILURE, "BOARD.GBR"), 1);
  EXPECT_EQ(message_note("%d items", 12), 1);
  ASSERT_EQ(capture.all().size(), 2u);
  EXPECT_EQ(capture.all()[0].kind, MESSAGE_ERROR);
  EXPECT_EQ(capture.all()[0].text, "error reading \"BOARD.GBR\"");
  EXPECT_EQ(capture.all()[1].kind, MESSAGE_NOTE);
  EXPECT_EQ(capture.all()[1].text, "12 items");
}

TEST(Messages, QuestionsTakeScriptedAnswers) {
  message_capture capture({1, -1});
  EXPECT_EQ(ask_yes_no("Quit reading?"), 1);
  EXPECT_EQ(ask_yes_no("Do partial plot?"), -1);
  // The script is used up here: the question is still recorded, and its answer is 0.
  EXPECT_EQ(ask_yes_no("again?"), 0);
  EXPECT_EQ(capture.questions().size(), 3u);
}

TEST(Messages, WorkingShowsEachNewPercentageOnce) {
  message_capture capture;
  working_reset();
  // A total of 0 gives the line without a percentage.
  working(0, 0);
  working(50, 99);
  working(50, 99);
  // A finished count shows 99%, and three quarters below shows 74%.
  working(99, 99);
  working(3000000000L, 4000000000L);  // a 4 GB file three quarters read
  EXPECT_EQ(capture.progress(), (std::vector<std::string>{"working...", "working... 50%",
                                                          "working... 99%", "working... 74%"}));
}

TEST(MessagesDeathTest, FatalPrintsAndExitsWithOne) {
  // The empty pattern accepts whatever is printed, so the exit code decides.
  EXPECT_EXIT(internal_error(97), testing::ExitedWithCode(1),
              "");
}
