/*
 * Runs the halvane-cli binary named by HALVANE_CLI through std::system. Any NAME=value settings
 * come first, and every argument is single-quoted. Stdout and stderr go into files in a fresh
 * TempDir, and stdin comes from /dev/null. runCli puts --home first and hands over to runCliWith,
 * which returns the exit code and both captured files.
 */
#include "CliRunner.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace halvane::test {
namespace {

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'
// and the shell sees one word with no expansion.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

CliResult runCli(const std::filesystem::path& home, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--home", home.string()};
    all.insert(all.end(), args.begin(), args.end());
    return runCliWith({}, all);
}

CliResult runCliWith(const std::vector<std::string>& environment,
                     const std::vector<std::string>& args) {
    TempDir capture;
    std::string command;
    for (const std::string& setting : environment) {
        const std::size_t equals = setting.find('=');
        command += setting.substr(0, equals) + "=" + quoted(setting.substr(equals + 1)) + " ";
    }
    command += quoted(HALVANE_CLI);
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " >" + quoted((capture / "out").string()) + " 2>" +
               quoted((capture / "err").string()) + " </dev/null";
    const int status = std::system(command.c_str());
    CliResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(capture / "out");
    result.err = slurp(capture / "err");
    return result;
}

} // namespace halvane::test
