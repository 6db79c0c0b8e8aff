/*
 * Runs a program in a forked child whose output goes to two files in a temporary directory, then
 * reads them back once the child has ended. With files instead of pipes, the child cannot block on
 * a full pipe while the parent waits. The directory goes away when RunProgram returns, after the
 * text has been copied into Finished.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

TempDir::TempDir()
{
    std::string pattern = testing::TempDir() + "show-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports file system errors here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

static std::string ReadAll(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// In the child: stdin from /dev/null, stdout and stderr into the two files, then the program.
[[noreturn]] static void Exec(const std::string &program, const std::vector<std::string> &args,
                              const std::string &out, const std::string &err,
                              unsigned maxFileBytes)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (maxFileBytes > 0) {
        signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        // Limit and ignored signal both outlast execv, and the limit covers the stdout and stderr
        // files too.
        rlimit limit{maxFileBytes, maxFileBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
}

Finished RunProgram(const std::string &program, const std::vector<std::string> &args,
                    unsigned maxFileBytes)
{
    TempDir streams;
    std::string out = streams.Path() + "/stdout", err = streams.Path() + "/stderr";
    pid_t child = fork();
    if (child == 0)
        Exec(program, args, out, err, maxFileBytes);
    Finished finished;
    int status = 0;
    // A failed fork or wait returns Status -1 and empty texts.
    if (child < 0 || waitpid(child, &status, 0) != child)
        return finished;
    finished.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.Out = ReadAll(out);
    finished.Err = ReadAll(err);
    return finished;
}
