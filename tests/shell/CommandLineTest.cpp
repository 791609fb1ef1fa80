/*
 * Parses argument lists, each with the program name put in front, and checks the chosen action and
 * full-screen choice. It checks that the error message holds the expected text, and that usage and
 * version read as expected.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, OptionsAndMistakes) {
    struct Case {
        std::vector<const char*> args;
        CommandLine::Action action;
        int fullScreen;
        const char* error;  // part of the message, or ""
    };
    // fullScreen is -1 when neither switch is given. A clash keeps the value of the first switch
    // seen, as the "--fullscreen --window" row shows.
    const Case cases[] = {
        {{}, CommandLine::RUN, -1, ""},
        {{"--fullscreen"}, CommandLine::RUN, 1, ""},
        {{"--window"}, CommandLine::RUN, 0, ""},
        {{"--window", "--window"}, CommandLine::RUN, 0, ""},
        {{"--help"}, CommandLine::HELP, -1, ""},
        {{"-h"}, CommandLine::HELP, -1, ""},
        {{"--window", "--version"}, CommandLine::VERSION, 0, ""},
        {{"--fullscreen", "--window"}, CommandLine::BAD, 1, "exclude each other"},
        {{"--full"}, CommandLine::BAD, -1, "unknown option '--full'"},
        {{"level3.txt"}, CommandLine::BAD, -1, "unknown option 'level3.txt'"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"brisklane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine cl = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(cl.action, c.action) << what;
        EXPECT_EQ(cl.fullScreen, c.fullScreen) << what;
        // find("") is always 0, so rows whose expected error is empty pass whatever the message
        // is.
        EXPECT_NE(cl.error.find(c.error), std::string::npos) << what << ": " << cl.error;
    }
    EXPECT_NE(CommandLine::usage("brisklane").find("--fullscreen"), std::string::npos);
    // rfind with position 0 tests whether the version text starts with "Brisklane ".
    EXPECT_EQ(CommandLine::version().rfind("Brisklane ", 0), 0u);
    EXPECT_EQ(CommandLine::version().find("unknown"), std::string::npos);
}
