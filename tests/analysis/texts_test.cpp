// The words the user reads: the tool tips and descriptions of every field
// and the messages of a run are correct English, and the closing message
// says where the drawing file really went.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "support/recording_host.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

struct Text {
  std::string where;  // for the failure: "tool tip of txtDp"
  std::string text;
  bool sentence;      // starts with a capital letter
};

std::vector<Text> EveryText() {
  std::vector<Text> texts;
  for (const InputField& f : kInputFields) {
    texts.push_back({std::string("tool tip of ") + f.field, f.toolTip, true});
    // A description starts with the quantity's symbol, in its own case.
    texts.push_back({std::string("description of ") + f.field, f.description, false});
    if (f.rangeNote != nullptr) {
      texts.push_back({std::string("range note of ") + f.field, f.rangeNote, false});
    }
  }
  for (const ResultField& f : kResultFields) {
    texts.push_back({std::string("tool tip of ") + f.field, f.toolTip, true});
  }
  for (const auto& [name, text] : {std::pair{"kMsgVerifyDelta", kMsgVerifyDelta},
                                   std::pair{"kMsgRatioAboveMax", kMsgRatioAboveMax},
                                   std::pair{"kMsgShearAboveCrushing", kMsgShearAboveCrushing},
                                   std::pair{"kMsgFileWritten", kMsgFileWritten},
                                   std::pair{"kMsgMomentNeglected", kMsgMomentNeglected}}) {
    texts.push_back({name, std::string(text), true});
  }
  return texts;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Misspellings and broken grammar the program's texts once had, and the
// like: none may come back.
constexpr std::string_view kFaults[] = {
    "lenght",      "depht",          "alowable",        "contets",
    "was wrote",   "do not calculates", "another methods", "transversal",
    "minimal ",    "cross sectional",   "program folder",  "textboxes",
    "=>",          " ,",                "  ",              " .",
};

TEST(TextsTest, EveryTextIsFreeOfKnownFaults) {
  for (const Text& t : EveryText()) {
    SCOPED_TRACE(t.where + ": \"" + t.text + "\"");
    ASSERT_FALSE(t.text.empty());
    const std::string lower = Lower(t.text);
    for (std::string_view fault : kFaults) {
      EXPECT_EQ(lower.find(fault), std::string::npos) << "holds \"" << fault << "\"";
    }
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(t.text.front()))) << "leading space";
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(t.text.back()))) << "trailing space";
    if (t.sentence) {
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(t.text.front())))
          << "does not start with a capital letter";
    }
  }
}

// Each tool tip says something of its own: two fields with the same words
// would leave the user guessing which is which.
TEST(TextsTest, ToolTipsAreDistinct) {
  std::vector<std::string> seen;
  for (const Text& t : EveryText()) {
    if (t.where.rfind("tool tip", 0) != 0) continue;
    for (const std::string& other : seen) EXPECT_NE(Lower(t.text), other) << t.where;
    seen.push_back(Lower(t.text));
  }
}

// A run whose host gives no folder writes the drawing file where the
// program was started, not beside the program, and its closing message
// says so.
class DrawingFileMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("korven_texts_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  fs::path home_;
  fs::path dir_;
};

TEST_F(DrawingFileMessageTest, ClosingMessageNamesTheFolderTheFileIsIn) {
  testing::RecordingHost host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  host.drawingFile = fs::path(kDrawingFileName);  // the program's own choice
  ASSERT_TRUE(DesignRun(host).completed);

  EXPECT_TRUE(fs::is_regular_file(dir_ / kDrawingFileName))
      << "the file is in the current folder";
  ASSERT_FALSE(host.messages.empty());
  const std::string& closing = host.messages.back().text;
  EXPECT_EQ(closing, "The file KORVEN.TXT was written to the current folder");
  EXPECT_EQ(host.messages.back().icon, MessageIcon::Information);
}

}  // namespace
}  // namespace korven
