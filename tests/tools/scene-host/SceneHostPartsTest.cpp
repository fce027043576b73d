// The host program's parts that need no module: the answers file, the
// script words, the progress line and the log echo.
#include "scene-host/LogEcho.h"
#include "scene-host/ScriptWords.h"
#include "scene-host/TerminalProgress.h"
#include "scene-host/UserAnswers.h"

#include "host/ScriptLine.h"
#include "win/WinDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Each row gives one line and the whole action expected from it. Fields the line does not set must
// keep their defaults: index -1, since 0 can be a real position, and zero or empty for the rest.
TEST(SceneHostAnswers, ParsesEveryActionKind)
{
    // The meaning of index and value depends on the kind. Index takes the list position of a pick,
    // the tab number, or the filter of a chosen file; value takes the button, the on or off state
    // as 1 or 0, the character code or key code, or the menu command.
    struct Case {
        const char* line;
        UiActionKind kind;
        int control;
        int index;
        int value;
        const char* text;
        UINT dialog;
        bool tick;
    } cases[] = {
        {"answer yes", UiActionKind::Answer, 0, -1, IDYES, "", 0, false},
        {"ANSWER No tick", UiActionKind::Answer, 0, -1, IDNO, "", 0, true},
        {"answer 3", UiActionKind::Answer, 0, -1, 3, "", 0, false},
        {"click ok dialog:305", UiActionKind::Click, IDOK, -1, 0, "", 305, false},
        {"click 1012", UiActionKind::Click, 1012, -1, 0, "", 0, false},
        {"type 1003 \"a \\\"b\\\"\"", UiActionKind::Type, 1003, -1, 0, "a \"b\"", 0, false},
        {"pick 1004 2", UiActionKind::Pick, 1004, 2, 0, "", 0, false},
        {"picktext 1004 \"Layer 0\"", UiActionKind::PickText, 1004, -1, 0, "Layer 0", 0, false},
        {"check 1005 on", UiActionKind::Check, 1005, -1, 1, "", 0, false},
        {"checkitem 1006 3 off", UiActionKind::CheckItem, 1006, 3, 0, "", 0, false},
        {"tab 1 control:1100", UiActionKind::SelectTab, 1100, 1, 0, "", 0, false},
        {"key x", UiActionKind::Key, 0, -1, 'x', "", 0, false},
        {"accept dialog:0x130", UiActionKind::Accept, 0, -1, 0, "", 0x130, false},
        {"cancel", UiActionKind::Cancel, 0, -1, 0, "", 0, false},
        {"close  -- the close box", UiActionKind::Close, 0, -1, 0, "", 0, false},
        {"choose \"plans/a b.dxf\" filter:2", UiActionKind::ChooseFile, 0, 2, 0, "plans/a b.dxf", 0, false},
        {"cancelfile", UiActionKind::CancelFile, 0, -1, 0, "", 0, false},
        {"keydown down dialog:305", UiActionKind::KeyDown, 0, -1, 0x28, "", 305, false},
        {"help 1007", UiActionKind::Help, 1007, -1, 0, "", 0, false},
        {"help", UiActionKind::Help, 0, -1, 0, "", 0, false},
        {"menu 40010", UiActionKind::ChooseMenu, 0, -1, 40010, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<UiAction> actions;
        std::string error;
        // The comment and the blank line in front must yield no action, which the size check below
        // proves. Both checks are ASSERTs because actions[0] is read right after them.
        ASSERT_TRUE(ParseAnswers(std::string("-- comment\n\n") + c.line + "\n", "a.txt", actions, error)) << error;
        ASSERT_EQ(actions.size(), 1u);
        const UiAction& a = actions[0];
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.control, c.control);
        EXPECT_EQ(a.index, c.index);
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.dialog, c.dialog);
        EXPECT_EQ(a.tick, c.tick);
    }
}

// Errors carry the file name, the line counted from 1, and the reason. Columns count from 1 too:
// in the unterminated type line the command takes columns 1 to 4 and the number 6 to 9, so the
// quote stands at 11.
TEST(SceneHostAnswers, RefusesMalformedLinesNamingThem)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"answer yes\nanswer maybe\n", "a.txt:2: not a button: maybe"},
        {"wiggle 3\n", "a.txt:1: unknown action wiggle"},
        {"click\n", "a.txt:1: expected: click CONTROL"},
        {"pick 1004 second\n", "a.txt:1: not a number: second"},
        {"check 1005 perhaps\n", "a.txt:1: expected on or off: perhaps"},
        {"type 1003 \"open\n", "a.txt:1: unterminated quote from column 11"},
        {"answer yes dialog:5\n", "a.txt:1: option dialog does not apply to answer"},
        {"accept dialog:x\n", "a.txt:1: not a number: dialog:x"},
        {"keydown sideways\n", "a.txt:1: not a key: sideways"},
        {"menu 1 dialog:3\n", "a.txt:1: option dialog does not apply to menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<UiAction> actions;
        std::string error;
        EXPECT_FALSE(ParseAnswers(c.text, "a.txt", actions, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(actions.empty());
    }
}

// The description has to fit on one line, so the line break in the box's text becomes a space.
// Button ids are shown by name, and the ending in brackets tells how the box was closed.
TEST(SceneHostAnswers, DescribesWhatWasShown)
{
    UiShown box;
    box.kind = UiShownKind::MessageBox;
    box.title = "Carrow";
    box.text = "Reload\nnow?";
    box.buttons = {IDYES, IDNO, IDCANCEL};
    box.result = IDNO;
    box.scripted = true;
    EXPECT_EQ(DescribeShown(box), "[message box] \"Carrow\": Reload now? [Yes No Cancel] -> No (answered)");

    UiShown dialog;
    dialog.kind = UiShownKind::Dialog;
    dialog.templateId = 305;
    dialog.title = "Settings";
    dialog.result = IDCANCEL;
    EXPECT_EQ(DescribeShown(dialog), "[dialog 305] \"Settings\" -> Cancel (cancelled)");
}

// Two dashes start a comment only where a word could start, so a--b stays whole. Inside quotes a
// backslash escape is decoded, and an unknown one such as \q makes the line fail.
TEST(SceneHostWords, SplitsQuotesAndComments)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
        bool ok;
    } cases[] = {
        {"  save  \"my scene.scene\" -- keep", {"save", "my scene.scene"}, true},
        {"echo a--b", {"echo", "a--b"}, true},
        {"echo \"tab\\there\"", {"echo", "tab\there"}, true},
        {"-- only a comment", {}, true},
        {"echo \"bad \\q\"", {}, false},
        {"echo \"open", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptWord> words;
        std::string error;
        EXPECT_EQ(SplitWords(c.line, words, error), c.ok);
        // For a refused line only the failure is checked; what is left in words is not part of the
        // contract.
        if (!c.ok)
            continue;
        std::vector<std::string> texts;
        for (const ScriptWord& w : words)
            texts.push_back(w.text);
        EXPECT_EQ(texts, c.words);
    }
    // A number must use up the whole word and fit its type: 12abc has a tail, and 99999999999 is
    // beyond the 2147483647 of a 32-bit int. Infinity is refused although the C library's own
    // float parsing accepts the word.
    int v = 0;
    EXPECT_TRUE(ParseInt("0x1F", v));
    EXPECT_EQ(v, 31);
    EXPECT_FALSE(ParseInt("12abc", v));
    EXPECT_FALSE(ParseInt("99999999999", v));
    float f = 0;
    EXPECT_FALSE(ParseFloat("inf", f));
}

// The bar is 30 cells wide, so 50 percent fills 15. Values outside 0 to 100 are clamped: 140 gives
// a full bar and 100%, -5 an empty bar. The number is padded to three places, which keeps the
// line's length steady as it grows.
TEST(SceneHostProgress, FormatsTitleBarAndPercent)
{
    struct Case {
        const char* title;
        bool bar;
        int percent;
        bool showPercent;
        // A std::string, unlike the title, because the expected lines are joined at run time and a
        // plain pointer into such a temporary would dangle.
        std::string line;
    } cases[] = {
        {"Reading", true, 50, true, "Reading [" + std::string(15, '#') + std::string(15, '.') + "]  50%"},
        {"Reading", true, 140, true, "Reading [" + std::string(30, '#') + "] 100%"},
        {"Reading", true, -5, false, "Reading [" + std::string(30, '.') + "]"},
        {"Counting", false, 7, true, "Counting   7%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TerminalProgress::FormatLine(c.title, c.bar, c.percent, c.showPercent), c.line);
    }
}

TEST(SceneHostProgress, DrawsOnlyWhenEnabledAndClearsAtTheEnd)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        int updates = 0;
        {
            // The inner scope ends the object's life before the file is read, so whatever its
            // destructor does is covered by the checks below.
            TerminalProgress progress(out, enabled, [&] { ++updates; });
            progress.Start("Attach", true);
            progress.Update(40, true, "Attach");
            progress.End();
        }
        // Start, Update and End must each run the callback once, also when drawing is disabled,
        // and destruction after End must not add a fourth call.
        EXPECT_EQ(updates, 3);
        // A stream open for both writing and reading needs a repositioning between the two.
        std::rewind(out);
        std::string text;
        for (int ch; (ch = std::fgetc(out)) != EOF;)
            text += static_cast<char>(ch);
        std::fclose(out);
        if (!enabled) {
            EXPECT_TRUE(text.empty());
            continue;
        }
        // 40 percent of 30 cells is 12. The closing carriage return leaves the cursor at the start
        // of the line, ready for the next output.
        EXPECT_NE(text.find("\rAttach [" + std::string(12, '#')), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\r');
    }
}

// At level 2 errors and warnings pass while info and debug do not. A line without a level word
// belongs to the message before it and shares its fate.
TEST(SceneHostLogEcho, EchoesLinesUpToTheLevelFromWhereItBegan)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "scene-host-log";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "echo.log").string();
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the echo is made and must not appear in its output. Truncating removes what an earlier run
    // left.
    std::ofstream(path, std::ios::trunc) << "error: before the echo\n";

    std::ostringstream err;
    LogEcho echo(path, 2, err);
    {
        // The scope closes the log, which writes out its buffer before the echo reads the file.
        std::ofstream log(path, std::ios::app);
        log << "info: hidden\nwarning: shown\nsecond line of the warning\ndebug: hidden\nerror: half";
    }
    echo.Flush();
    EXPECT_EQ(err.str(), "warning: shown\nsecond line of the warning\n");
    // Ends the line that was held back. An unfinished line is not echoed until its line break
    // arrives, and then it comes out whole and once.
    std::ofstream(path, std::ios::app) << " line\n";
    echo.Flush();
    EXPECT_EQ(err.str(), "warning: shown\nsecond line of the warning\nerror: half line\n");
}

// Keeps the shipped examples in step with the parsers, so a change to either syntax that breaks
// them shows up here.
TEST(SceneHostExamples, AnswersAndScriptOfTheExamplesParse)
{
    const std::string examples = std::string(CARROW_EXAMPLES_DIR) + "/";
    std::vector<UiAction> actions;
    std::string error;
    EXPECT_TRUE(ReadAnswersFile(examples + "site-answers.txt", actions, error)) << error;
    EXPECT_FALSE(actions.empty());

    std::ifstream script(examples + "site-session.script");
    // An unopened stream would give no lines and skip the loop, hence the ASSERT.
    ASSERT_TRUE(script);
    int calls = 0;
    for (std::string line; std::getline(script, line);) {
        SCOPED_TRACE(line);
        std::vector<ScriptWord> words;
        ASSERT_TRUE(SplitWords(line, words, error)) << error;
        // A dot in the first word marks a call, which must also pass the stricter call parser.
        // Other lines only have to split into words, and blank or comment lines give none.
        if (!words.empty() && words[0].text.find('.') != std::string::npos) {
            ScriptCall call;
            EXPECT_EQ(ParseScriptLine(line, call, error), ScriptParse::Call) << error;
            ++calls;
        }
    }
    // Without at least one call the parser check above would have passed without testing anything.
    EXPECT_GT(calls, 0);
}
