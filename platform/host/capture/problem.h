// How every step of intro-capture that can fail says so.
#ifndef PLATFORM_HOST_CAPTURE_PROBLEM_H
#define PLATFORM_HOST_CAPTURE_PROBLEM_H

#include <string>
#include <utility>

namespace capture {

// Why something could not be done: one line that starts with the file or option it concerns,
// as the command line names it; none when it was done. A function that can fail returns one.
class [[nodiscard]] Problem {
  public:
    Problem() = default;
    Problem(std::string why) : Why(std::move(why)) {}
    Problem(const char *why) : Why(why) {}

    // Whether there is one.
    explicit operator bool() const { return !Why.empty(); }
    const std::string &Text() const { return Why; }

  private:
    std::string Why;
};

} // namespace capture

#endif
