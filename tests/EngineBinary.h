// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's binary run as a user runs it, for the tests that speak to it
// whole: its arguments, its standard input from a text (none: an empty
// input), what it printed and how it ended.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct BinaryRun {
    int status = -1;                 // the exit status, -1 when it did not exit
    std::string output;              // standard output (and error, when asked for)
    std::vector<std::string> lines;  // the output cut into lines
};

// environment: assignments or an "env -u NAME" to put in front of the
// command; withErrors: standard error is read too, else dropped.
inline BinaryRun runBinary(const std::string& arguments, const std::string& input = {}, bool withErrors = false,
                           const std::string& environment = {}) {
    // Named for the process too: other builds and work trees on the machine run
    // the same tests at the same time, in the same temporary folder.
    const std::string path = testing::TempDir() + "tavrin_input_" + std::to_string(::getpid()) + "_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(path) << input;
    const std::string command = environment + (environment.empty() ? "" : " ") + TAVRIN_BINARY +
                                (arguments.empty() ? "" : " " + arguments) + " < " + path +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    BinaryRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::remove(path.c_str());
        return run;
    }
    for (int c; (c = std::fgetc(pipe)) != EOF;) run.output.push_back(static_cast<char>(c));
    const int status = ::pclose(pipe);
    std::remove(path.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string line;
    for (const char c : run.output) {
        if (c != '\n') {
            line.push_back(c);
            continue;
        }
        run.lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) run.lines.push_back(line);
    return run;
}
