// SHELL on real processes: the three attempts, the split, exit codes,
// the hidden and no-wait members, and what reaches a started program.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/child_process.h"
#include "runtime/system/shell.h"
#include "tests/system/system_fixture.h"

namespace {

class Shell : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        old_path = getenv("PATH") ? getenv("PATH") : "";
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        TempFolder::TearDown();
    }
    // Puts a folder of stand-in programs first on PATH.
    fs::path stand_ins() {
        fs::path bin = folder / "bin";
        fs::create_directory(bin);
        setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
        return bin;
    }
    int64_t run_hidden(const std::string& command) { return shell_function_hidden(temporary(command)); }
    std::string old_path;
};

TEST(ShellWords, InternalCommandsAfterUpperCasing) {
    EXPECT_EQ(INTERNAL_COMMANDS[0], std::string("ASSOC"));
    EXPECT_EQ(INTERNAL_COMMANDS[45], std::string("VOL"));
    for (const char* word : {"echo", "ECHO", "Dir", "cd", "vol", "setlocal"}) EXPECT_EQ(is_internal_command(word), -1) << word;
    for (const char* word : {"", "ls", "echo hello", "ech", "echoo", "sh", "DIR "}) EXPECT_EQ(is_internal_command(word), 0) << word;
}

TEST(ShellWords, SplitAtTheFirstBlankOutsideQuotes) {
    struct Case {
        const char* command;
        const char* program;
        const char* parameters;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"dir /w", "dir", "/w"},
             {"\"/a b/prog\" x y", "\"/a b/prog\"", "x y"},
             {"prog", "prog", ""},
             {" lead", "", "lead"},
             {"a\"b c\"d e", "a\"b c\"d", "e"},
             {"\"open quote", "\"open quote", ""},
             {"two  blanks", "two", " blanks"},
             {"tab\there x", "tab\there", "x"},
         }) {
        ShellSplit s = split_shell_command(c.command);
        EXPECT_EQ(s.program, c.program) << c.command;
        EXPECT_EQ(s.parameters, c.parameters) << c.command;
    }
}

TEST_F(Shell, ExitCodesOfAWaitedProgram) {
    EXPECT_EQ(run_hidden("true"), 0);
    EXPECT_EQ(run_hidden("sh -c \"exit 3\""), 3);
    EXPECT_EQ(run_hidden("sh -c \"kill -9 $$\""), 128 + 9);
    EXPECT_EQ(run_hidden("sh -c \"kill -TERM $$\""), 128 + 15);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Shell, QuotedProgramPathWithBlanksIsSplitAfterTheClosingQuote) {
    fs::path dir = folder / "a b";
    fs::create_directory(dir);
    write_recorder(dir / "prog", 4);
    std::string command = "\"" + (dir / "prog").string() + "\" one \"two three\"";
    EXPECT_EQ(run_hidden(command), 4);
    EXPECT_EQ(recorded(dir), (std::vector<std::string>{"one", "two three"}));
}

TEST_F(Shell, TheWholeTextAsAProgramIsTheFirstAttempt) {
    fs::path dir = folder / "with blank";
    fs::create_directory(dir);
    write_recorder(dir / "my prog", 6);
    EXPECT_EQ(run_hidden((dir / "my prog").string()), 6);
    EXPECT_TRUE(recorded(dir).empty());
}

TEST_F(Shell, AnInternalCommandGoesToTheInterpreter) {
    // /bin/echo exists, but ECHO is internal: the second attempt is
    // skipped, so the redirection is the interpreter's work.
    fs::path out = folder / "said";
    EXPECT_EQ(run_hidden("echo hello > '" + out.string() + "'"), 0);
    EXPECT_EQ(read_file(out), "hello\n");
    // A program that is not internal is started directly: its arguments
    // hold the redirection and no file appears.
    fs::path bin = stand_ins();
    write_recorder(bin / "talk");
    EXPECT_EQ(run_hidden("talk hello > " + (folder / "none").string()), 0);
    EXPECT_FALSE(fs::exists(folder / "none"));
    EXPECT_EQ(recorded(bin), (std::vector<std::string>{"hello", ">", (folder / "none").string()}));
}

TEST_F(Shell, AnUnknownCommandFallsToTheInterpreter) {
    // sh reports a command it cannot find with 127.
    EXPECT_EQ(run_hidden("no-such-program-here --flag"), 127);
    EXPECT_EQ(run_hidden("no-such-program-here"), 127);
}

TEST_F(Shell, DocumentsAndUrlsOpenWithTheDesktopProgram) {
    fs::path bin = stand_ins();
    write_recorder(bin / "xdg-open", 5);
    fs::path document = folder / "notes.txt";
    write_file(document, "plain text");
    EXPECT_EQ(run_hidden(document.string()), 5);
    EXPECT_EQ(recorded(bin), std::vector<std::string>{document.string()});
    EXPECT_EQ(run_hidden("https://example.org/a?b=1&c=2"), 5);
    EXPECT_EQ(recorded(bin), std::vector<std::string>{"https://example.org/a?b=1&c=2"});
    // A document followed by parameters opens through the second attempt.
    EXPECT_EQ(run_hidden(document.string() + " ignored"), 5);
    EXPECT_EQ(recorded(bin), std::vector<std::string>{document.string()});
}

TEST_F(Shell, HiddenMembersWithoutACommandRaiseError5) {
    EXPECT_EQ(shell_function_hidden(nullptr), 1);
    EXPECT_EQ(pending_error.exchange(0), 5);
    EXPECT_EQ(shell_function_hidden(temporary("")), 1);
    EXPECT_EQ(pending_error.exchange(0), 5);
    shell_statement_hidden(temporary("true"), 0);  // no command given
    EXPECT_EQ(pending_error.exchange(0), 5);
    shell_statement_hidden_nowait(nullptr, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
    shell_statement_nowait(nullptr, 1);  // with the hide option too
    EXPECT_EQ(pending_error.exchange(0), 5);
}

TEST_F(Shell, NothingRunsWhileAnErrorIsPending) {
    fs::path out = folder / "ran";
    std::string command = "touch " + out.string();
    pending_error = 7;
    EXPECT_EQ(shell_function_hidden(temporary(command)), 1);
    EXPECT_EQ(shell_function(temporary(command)), 1);
    shell_statement_hidden(temporary(command), 2);
    shell_statement_hidden_nowait(temporary(command), 2);
    shell_statement_nowait(temporary(command), 3);
    EXPECT_EQ(pending_error.exchange(0), 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Shell, NoWaitReturnsAtOnceAndTheChildIsReaped) {
    for (int32_t flags : {2, 3}) {  // shown, and with the hide option
        auto start = std::chrono::steady_clock::now();
        shell_statement_nowait(temporary("sleep 0.4"), flags);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(300));
        int64_t child = last_shell_child.load();
        ASSERT_GT(child, 0);
        EXPECT_FALSE(platform_child_gone(child)) << "still running";
        EXPECT_TRUE(wait_until([&] { return platform_child_gone(child); }, 5000)) << "reaped, no zombie";
    }
}

TEST_F(Shell, InteractiveInterpreterOpensATerminalWindow) {
    fs::path bin = stand_ins();
    write_recorder(bin / "x-terminal-emulator", 9);
    // The test has no terminal of its own on standard input.
    if (platform_has_terminal()) GTEST_SKIP() << "standard input is a terminal";
    EXPECT_EQ(shell_function(nullptr), 9);
    EXPECT_EQ(recorded(bin), (std::vector<std::string>{"-e", "/bin/sh"}));
    fs::remove(bin / "out");
    shell_statement_nowait(nullptr, 0);
    EXPECT_TRUE(wait_until([&] { return fs::exists(bin / "out") && !recorded(bin).empty(); }, 5000));
    EXPECT_EQ(recorded(bin), (std::vector<std::string>{"-e", "/bin/sh"}));
}

TEST_F(Shell, ShownMembersWaitAndGiveTheExitCode) {
    EXPECT_EQ(shell_function(temporary("sh -c \"exit 3\"")), 3);
    fs::path out = folder / "made";
    shell_statement(temporary("touch " + out.string()), 1);
    EXPECT_TRUE(fs::exists(out)) << "the statement waited for its command";
}

TEST_F(Shell, AConsoleProgramHandsEveryCommandToTheInterpreter) {
    fs::path bin = stand_ins();
    write_recorder(bin / "talk", 2);
    fs::path out = folder / "said";
    program_has_console = 1;
    int64_t code = shell_function(temporary("talk hello > " + out.string()));
    program_has_console = 0;
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(fs::exists(out)) << "the interpreter did the redirection";
    EXPECT_EQ(recorded(bin), std::vector<std::string>{"hello"});
}

TEST_F(Shell, WithoutTheInterpreterTheFallbackRunsTheTextAndGivesZero) {
    fs::path out = folder / "fallback";
    int32_t saved = command_interpreter_state;
    command_interpreter_state = 0;
    int64_t code = shell_function_hidden(temporary("touch " + out.string() + "; exit 4"));
    command_interpreter_state = saved;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(out));
}

// A text that the interpreter runs, beginning with "-": it is the
// command, not options for sh.
TEST_F(Shell, ATextBeginningWithADashIsTheCommand) {
    for (const char* start : {"-x", "--version", "-", "-c"}) {
        fs::path out = folder / "ran";
        fs::remove(out);
        std::string text = std::string(start) + "; touch '" + out.string() + "'";
        EXPECT_EQ(run_hidden(text), 0) << text;
        EXPECT_TRUE(fs::exists(out)) << text;
        fs::remove(out);
        program_has_console = 1;
        int64_t code = shell_function(temporary(text));
        program_has_console = 0;
        EXPECT_EQ(code, 0) << "console: " << text;
        EXPECT_TRUE(fs::exists(out)) << "console: " << text;
    }
}

// An environment too large for any process to start with (one value of
// 1 MB passes the system's limit for a single entry): every start fails,
// and SHELL says so, never 0.
TEST_F(Shell, ACommandThatCannotStartIsAFailure) {
    std::string entry = "FERIX_HUGE=" + std::string(1 << 20, 'x');
    ASSERT_EQ(setenv("FERIX_HUGE", entry.c_str() + 11, 1), 0);
    fs::path out = folder / "ran";
    std::string text = "touch \"" + out.string() + "\"";
    EXPECT_EQ(run_hidden(text), 1) << "the third attempt failed";
    EXPECT_EQ(shell_function(temporary(text)), 1);
    program_has_console = 1;
    int64_t console = shell_function(temporary(text));
    program_has_console = 0;
    EXPECT_EQ(console, -1) << "the command runner could not start the interpreter";
    int32_t saved = command_interpreter_state;
    command_interpreter_state = 0;
    int64_t fallback = run_hidden(text);
    command_interpreter_state = saved;
    EXPECT_EQ(fallback, 1) << "the fallback started nothing";
    shell_statement_hidden(temporary(text), 2);
    EXPECT_EQ(pending_error.load(), 0);
    unsetenv("FERIX_HUGE");
    EXPECT_FALSE(fs::exists(out));
    // With the environment back, the same command runs again.
    EXPECT_EQ(run_hidden(text), 0);
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(Shell, ProbeFindsTheInterpreterOnce) {
    EXPECT_EQ(probe_command_interpreter(), 1);
    EXPECT_EQ(command_interpreter_state, 1);
}

// The words a started program must get, written from the rule: blanks
// and tabs outside double quotes end a word, quotes group and vanish.
std::vector<std::string> model_words(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    bool open = false, started = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool blank = c == ' ' || c == '\t';
        if (c == '"') open = !open, started = true;
        else if (blank && !open) {
            if (started) words.push_back(current);
            current.clear();
            started = false;
        } else current.push_back(c), started = true;
    }
    if (started) words.push_back(current);
    return words;
}

TEST_F(Shell, HostileParametersReachTheProgramExactly) {
    fs::path bin = folder / "quoted dir";
    fs::create_directory(bin);
    write_recorder(bin / "prog");
    fs::path canary = folder / "pwned";
    const std::string alphabet[] = {"a", "Z", " ", " ", "\t", "\"", "\n", ";", "|", "&", "$", "`",
                                    "'", "\\", "*", "?", ">", "<", "(", ")", "~", "#", "%",
                                    "$(touch " + canary.string() + ")", "`touch " + canary.string() + "`",
                                    "; touch " + canary.string()};
    std::mt19937 random(14);
    for (int round = 0; round < 25; ++round) {
        std::string parameters;
        int pieces = round == 0 ? 2500 : int(random() % 40);
        for (int i = 0; i < pieces; ++i) parameters += alphabet[random() % std::size(alphabet)];
        if (round == 0) parameters.resize(10000, 'x');
        std::string command = "\"" + (bin / "prog").string() + "\" " + parameters;
        fs::remove(bin / "out");
        ASSERT_EQ(run_hidden(command), 0) << round;
        EXPECT_EQ(recorded(bin), model_words(parameters)) << "round " << round;
        EXPECT_FALSE(fs::exists(canary)) << "round " << round;
    }
}

// Hostile whole texts. A text that names an existing program, document
// or URL as a whole is started by the first attempt as exactly that
// name: no interpreter sees it, so nothing it holds runs. The same text
// given to /bin/sh -c runs the injected commands, which is what makes it
// hostile.
class ShellHostile : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        work = folder / "work";
        fs::create_directory(work);
        here = fs::current_path();
        fs::current_path(work);
    }
    void TearDown() override {
        fs::current_path(here);
        Shell::TearDown();
    }
    // The work folder as names and contents, then emptied.
    std::map<std::string, std::string> take_work() {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(work)) {
            files[e.path().filename().string()] = e.is_regular_file() ? read_file(e.path()) : std::string("<folder>");
        }
        for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
        return files;
    }
    // What /bin/sh -c does with the text, hidden, in the work folder: its
    // exit code.
    static int32_t interpreter_alone(const std::string& text) {
        const char* argv[] = {"sh", "-c", text.c_str(), nullptr};
        PlatformChild child = platform_child_start("/bin/sh", argv, nullptr, true);
        int32_t code = -1;
        if (child) platform_child_wait(child, -1, &code);
        return code;
    }
    fs::path work, here;
};

const char* const INJECTIONS = "; echo i >> m $(echo s >> m) `echo b >> m` && echo a >> m | echo p >> m\necho n >> m";

TEST_F(ShellHostile, AWholeTextNamingAProgramRunsThatProgramAlone) {
    fs::path programs = folder / "programs";
    fs::create_directory(programs);
    const std::string name = std::string("prog ") + INJECTIONS;
    write_recorder(programs / name, 3);
    const std::string text = (programs / name).string();
    EXPECT_EQ(run_hidden(text), 3);
    EXPECT_TRUE(recorded(programs).empty()) << "no parameters";
    EXPECT_TRUE(take_work().empty()) << "nothing of the text ran";
    fs::remove(programs / "out");
    // Given to the interpreter, the same text runs the injections.
    interpreter_alone(text);
    EXPECT_FALSE(take_work().empty());
}

TEST_F(ShellHostile, AWholeTextNamingADocumentOrUrlReachesTheOpenerAsOneWord) {
    fs::path bin = stand_ins();
    write_recorder(bin / "xdg-open", 4);
    fs::path documents = folder / "documents";
    fs::create_directory(documents);
    const fs::path document = documents / (std::string("notes ") + INJECTIONS + ".txt");
    write_file(document, "text");
    for (const std::string& text : {document.string(), std::string("https://example.org/") + INJECTIONS,
                                    std::string("mailto:") + INJECTIONS}) {
        fs::remove(bin / "out");
        EXPECT_EQ(run_hidden(text), 4) << text;
        EXPECT_EQ(recorded(bin), std::vector<std::string>{text});
        EXPECT_TRUE(take_work().empty()) << text;
    }
}

// A text that no attempt can start as a program goes to the interpreter
// once, as a whole: the work folder ends up exactly as /bin/sh -c leaves
// it with the same text, and the exit code is the same. A text that
// starts with a blank has an empty program part: nothing runs at all.
TEST_F(ShellHostile, TheThirdAttemptHandsTheTextToTheInterpreterExactlyOnce) {
    // Words a command line is made of, injections, and bytes that break
    // its syntax now and then.
    const std::string words[] = {"a", "x", "\"a b\"", "'c d'", "\\;", "*", "?", "$a", "a=x", "> a", ">> x", "< a", "#"};
    const std::string injections[] = {"; echo i >> m", "$(echo s >> m)", "`echo b >> m`", "&& echo a >> m",
                                      "|| echo o >> m", "\necho n >> m", "; exit 7"};
    // (No pipes: their commands run side by side, in no fixed order.)
    const std::string noise[] = {"\"", "'", "\\", ";", "&&", "||", "(", ")", "$(", "`", "\n", ">", "\t"};
    const std::string heads[] = {"echo ", "ECHO ", "no-such-program-here ", "dir ", "echo", " echo ", "cd "};
    std::mt19937 random(71);
    int injected = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text = heads[random() % std::size(heads)];
        int n = int(random() % 8);
        for (int i = 0; i < n; ++i) {
            uint32_t r = random() % 10;
            const std::string& piece = r < 5   ? words[random() % std::size(words)]
                                       : r < 8 ? injections[random() % std::size(injections)]
                                               : noise[random() % std::size(noise)];
            text += piece + (random() % 3 ? " " : "");
        }
        take_work();
        int64_t code = run_hidden(text);
        auto after_shell = take_work();
        EXPECT_EQ(pending_error.load(), 0);
        if (text[0] == ' ') {
            EXPECT_EQ(code, 0) << text;
            EXPECT_TRUE(after_shell.empty()) << text;
            continue;
        }
        int32_t alone = interpreter_alone(text);
        auto after_alone = take_work();
        EXPECT_EQ(code, alone) << text;
        EXPECT_EQ(after_shell, after_alone) << text;
        if (after_alone.count("m")) ++injected;
    }
    EXPECT_GT(injected, 40) << "the texts exercised the injections";
}

TEST_F(Shell, AZeroByteEndsTheCommand) {
    fs::path bin = stand_ins();
    write_recorder(bin / "prog");
    std::string command = std::string("prog one\0 two", 13);
    EXPECT_EQ(run_hidden(command), 0);
    EXPECT_EQ(recorded(bin), std::vector<std::string>{"one"});
}

}  // namespace
