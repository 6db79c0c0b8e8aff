// What intro-capture makes of its output paths before and after a run: files that are not
// regular, one file under two names, symbolic and hard links, modes, names as long as the file
// system takes, folders moved away during a run, and the temporary files of runs that were
// killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "run_program.h"

namespace {

// "DIR" in an argument stands for the test's folder.
Args InFolder(Args args, const TempDir &folder)
{
    // DIRNAME is stepped over here and left for OneFileTest to fill in. After a replacement the
    // search goes on behind the inserted path, so a folder whose own path contains DIR is not
    // expanded again.
    for (std::string &arg : args)
        for (size_t at = 0; (at = arg.find("DIR", at)) != std::string::npos;)
            if (arg.compare(at, 7, "DIRNAME") == 0)
                at += 7;
            else
                arg.replace(at, 3, folder.Path()), at += folder.Path().size();
    return args;
}

// True for text with exactly one newline, at its very end. The check for empty text is needed:
// there find gives npos, and size() - 1 wraps round to the same value.
bool OneLine(const std::string &text)
{
    return !text.empty() && text.find('\n') == text.size() - 1;
}

std::string FrameName(uint32_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", unsigned(frame));
    return name;
}

// The file type bits of the path itself: lstat does not follow a link, so a link shows as S_IFLNK.
// Where nothing exists the result is 0, which is no file's type.
mode_t TypeOf(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// bind is what makes the socket's file, and closing the descriptor does not remove it, so it is
// still there when the program runs.
void MakeSocket(const std::string &path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << path;
    close(fd);
}

// Overwrites a file already there. The stream is a temporary, so the text is flushed and the file
// closed by the end of the statement, before a program is started on it.
void MakeFile(const std::string &path, const std::string &text = "old")
{
    std::ofstream(path, std::ios::binary) << text;
}

// A symbolic link at path to target, and a hard link at path to the file at target: a case
// whose link could not be made would test something else.
void MakeSymlink(const std::string &target, const std::string &path)
{
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
}

// Unlike a symbolic link, a hard link needs its target to exist, so MakeFile has to come first.
void MakeHardLink(const std::string &target, const std::string &path)
{
    ASSERT_EQ(link(target.c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
}

// A file that cannot be opened reads as empty.
std::string Contents(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool HasTemporary(const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string &name) {
        return name.find(".intro-capture-") != std::string::npos;
    });
}

std::vector<std::string> NamesIn(const std::string &path)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto &entry : std::filesystem::directory_iterator(path, missing))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run that would never end on its own: a refusal must come before it starts, or the test
// kills it after 20 s and fails.
HowToRun KilledIfItRuns()
{
    HowToRun how;
    how.Signal = SIGKILL;
    how.Ready = [](const std::string &) { return false; };
    return how;
}

// At 125875/1796 frames a second this is some 660 days of show, and the number still fits in 32
// unsigned bits.
const Args Endless = {"--until-frame", "4000000000"};

Args With(Args line, const Args &more)
{
    line.insert(line.end(), more.begin(), more.end());
    return line;
}

constexpr uid_t Own = uid_t(-1); // the test's own user or group
constexpr uid_t Nobody = 65534;  // Debian's nobody, and its group nogroup
constexpr gid_t Users = 100;

// intro-capture run by nobody, also in group users (setpriv, which needs root), from a copy
// that nobody can reach wherever the build is.
Finished RunAsNobody(const Args &args, const HowToRun &how = {})
{
    TempDir bin;
    chmod(bin.Path().c_str(), 0755);
    std::filesystem::copy_file(INTRO_CAPTURE, bin / "intro-capture");
    Args line = {"--reuid=65534", "--regid=65534", "--groups=100", bin / "intro-capture"};
    line.insert(line.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/setpriv", line, how);
}

// intro-capture run after the shell line mounts in a mount namespace of its own (unshare -m,
// which needs root): the mounts go with the run.
Finished RunWithMounts(const std::string &mounts, const Args &args, const HowToRun &how = {})
{
    Args line = {"-m", "sh", "-c", mounts + " && exec \"$@\"", "sh", INTRO_CAPTURE};
    line.insert(line.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/unshare", line, how);
}

// Makes DIR/f, of mode, readable by everyone on the way.
void MakeFolder(const std::string &dir, mode_t mode)
{
    chmod(dir.c_str(), 0755);
    mkdir((dir + "/f").c_str(), 0700);
    chmod((dir + "/f").c_str(), mode);
}

// One output path that must be refused. Line may contain DIR, and so may Says, which is only a
// part of the expected message. Prepare is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct NotRegular {
    const char *Name;
    void (*Prepare)(const std::string &dir); // makes DIR/x
    Args Line;
    const char *Says;
};

// GoogleTest finds this by the argument's type and names the case with it in place of the struct's
// bytes.
void PrintTo(const NotRegular &n, std::ostream *out)
{
    *out << n.Name;
}

// For links the expected message gives the link's path but the target's type, so these cases hold
// only if the link is followed. The looping link has no target to name a type for, hence the
// system's error text. In the case with two outputs the good one comes first, and it must not
// leave a file either.
const NotRegular NotRegulars[] = {
    {"fifo for --video", [](const std::string &d) { mkfifo((d + "/x").c_str(), 0600); },
     {"--video", "DIR/x"}, "DIR/x: a FIFO, not a regular file"},
    {"fifo for --gif", [](const std::string &d) { mkfifo((d + "/x").c_str(), 0600); },
     {"--gif", "DIR/x"}, "DIR/x: a FIFO, not a regular file"},
    {"socket for --apng", [](const std::string &d) { MakeSocket(d + "/x"); },
     {"--apng", "DIR/x"}, "DIR/x: a socket, not a regular file"},
    {"directory for --video", [](const std::string &d) { mkdir((d + "/x").c_str(), 0700); },
     {"--video", "DIR/x"}, "DIR/x: a directory, not a regular file"},
    {"directory for --gif beside a good --apng",
     [](const std::string &d) { mkdir((d + "/x").c_str(), 0700); },
     {"--apng", "DIR/a.png", "--gif", "DIR/x"}, "DIR/x: a directory, not a regular file"},
    {"link to a directory", [](const std::string &d) { MakeSymlink("/", d + "/x"); },
     {"--gif", "DIR/x"}, "DIR/x: a directory, not a regular file"},
    {"link to /dev/null", [](const std::string &d) { MakeSymlink("/dev/null", d + "/x"); },
     {"--video", "DIR/x"}, "DIR/x: a character device, not a regular file"},
    {"a directory as a still",
     [](const std::string &d) { mkdir((d + "/frame-00035.png").c_str(), 0700); },
     {"--out", "DIR", "--frames", "35"}, "DIR/frame-00035.png: a directory, not a regular"},
    {"a link that loops", [](const std::string &d) { MakeSymlink("x", d + "/x"); },
     {"--gif", "DIR/x"}, "DIR/x: Too many levels of symbolic links"},
    {"a dot", [](const std::string &) {}, {"--apng", "DIR/."}, "a directory, not a regular"},
};

class NotRegularTest : public testing::TestWithParam<NotRegular> {};

TEST_P(NotRegularTest, IsRefusedBeforeTheRunWithExit2AndOneLineAndLeftAsItWas)
{
    const NotRegular &n = GetParam();
    TempDir folder;
    n.Prepare(folder.Path());
    // Taken after Prepare, so the comparison at the end covers both what Prepare made and anything
    // the program might add, such as a temporary file.
    std::vector<std::string> before = folder.Names();
    // Cases that make no x get 0 here and must get 0 again afterwards.
    mode_t type = TypeOf(folder / "x");
    Args args = InFolder(n.Line, folder);
    // A run that is wrongly accepted then goes on until it is killed, and its status is not 2.
    args.insert(args.end(), Endless.begin(), Endless.end());
    Finished run = RunCapture(args, KilledIfItRuns());
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(InFolder({n.Says}, folder)[0]), std::string::npos) << run.Err;
    EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(TypeOf(folder / "x"), type);
}

INSTANTIATE_TEST_SUITE_P(Outputs, NotRegularTest, testing::ValuesIn(NotRegulars));

// The whole of the error text is compared, so the refusal must stop at the first bad output:
// /dev/full is a device too but gets no line of its own.
TEST(Outputs, DevicesAreRefusedAndStayDevices)
{
    Finished run = RunCapture({"--video", "/dev/null", "--gif", "/dev/full", "--key", "200"},
                              KilledIfItRuns());
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Err, "intro-capture: /dev/null: a character device, not a regular file\n");
    // A finished file renamed over the path would have left a regular file here.
    EXPECT_EQ(TypeOf("/dev/null"), mode_t(S_IFCHR));
    EXPECT_EQ(TypeOf("/dev/full"), mode_t(S_IFCHR));
    // Through /proc's links to the run's own stdin, which is /dev/null.
    run = RunCapture({"--apng", "/dev/stdin", "--key", "200"}, KilledIfItRuns());
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Err, "intro-capture: /dev/stdin: a character device, not a regular file\n");
}

// Two or more outputs that lead to one file. Says is again a part of the message, and it is just
// "are one file" where the test does not care which pair is named.
struct OneFile {
    const char *Name;
    void (*Prepare)(const std::string &dir);
    Args Line;
    const char *Says;
};

void PrintTo(const OneFile &o, std::ostream *out)
{
    *out << o.Name;
}

// Has the signature of Prepare, so it can stand in the table as it is, and the lambda for a linked
// folder calls it too.
void MakeSub(const std::string &d)
{
    mkdir((d + "/sub").c_str(), 0700);
}

// Comparing the paths as text finds only the first case. The hard link shares nothing but the file
// itself with the other name, while the link to a file not yet made has no file to compare, so its
// target's path must be worked out. The stills take part as well: "35-36" collides only in its
// second picture.
const OneFile OneFiles[] = {
    {"the same name", [](const std::string &) {}, {"--gif", "DIR/a", "--apng", "DIR/a"},
     "--apng DIR/a and --gif DIR/a are one file"},
    {"three spellings", MakeSub,
     {"--video", "DIR/s.mp4", "--gif", "DIR/./s.mp4", "--apng", "DIR/sub/../s.mp4"},
     "are one file"},
    {"an existing file and a hard link to it",
     [](const std::string &d) {
         MakeFile(d + "/s.mp4");
         MakeHardLink(d + "/s.mp4", d + "/t.gif");
     },
     {"--video", "DIR/s.mp4", "--gif", "DIR/t.gif"}, "--video DIR/s.mp4 and --gif DIR/t.gif"},
    {"a link to a file not yet made",
     [](const std::string &d) { MakeSymlink("s.mp4", d + "/t.gif"); },
     {"--video", "DIR/s.mp4", "--gif", "DIR/t.gif"}, "--video DIR/s.mp4 and --gif DIR/t.gif"},
    {"a link to a folder", [](const std::string &d) {
         MakeSub(d);
         // No file named a exists yet: the two paths meet only when the folder link is resolved.
         MakeSymlink("sub", d + "/via");
     },
     {"--video", "DIR/sub/a", "--gif", "DIR/via/a"}, "are one file"},
    {"a recording over a still", [](const std::string &) {},
     {"--out", "DIR", "--frames", "35", "--apng", "DIR/frame-00035.png"},
     "--apng DIR/frame-00035.png and the still DIR/frame-00035.png are one file"},
    {"a recording over an existing still",
     [](const std::string &d) { MakeFile(d + "/frame-00036.png"); },
     {"--out", "DIR", "--frames", "35-36", "--gif", "DIR/../" "DIRNAME/frame-00036.png"},
     "and the still DIR/frame-00036.png are one file"},
};

class OneFileTest : public testing::TestWithParam<OneFile> {};

TEST_P(OneFileTest, IsRefusedBeforeTheRunWithExit2AndOneLine)
{
    const OneFile &o = GetParam();
    TempDir folder;
    o.Prepare(folder.Path());
    std::vector<std::string> before = folder.Names();
    // The folder's last path component. With a folder /tmp/abc, DIR/../DIRNAME/frame-00036.png
    // becomes /tmp/abc/../abc/frame-00036.png, which goes up and comes back to the same still.
    std::string base = folder.Path().substr(folder.Path().rfind('/') + 1);
    Args args = InFolder(o.Line, folder);
    for (std::string &arg : args)
        if (size_t at = arg.find("DIRNAME"); at != std::string::npos)
            arg.replace(at, 7, base);
    args.insert(args.end(), {"--key", "200"});
    Finished run = RunCapture(args, KilledIfItRuns());
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(InFolder({o.Says}, folder)[0]), std::string::npos) << run.Err;
    EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    EXPECT_EQ(folder.Names(), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OneFileTest, testing::ValuesIn(OneFiles));

// Files that no rename can replace: each is refused before the run, and nothing written.
struct Unreplaceable {
    const char *Name;
    void (*Prepare)(const std::string &dir);
    const char *Mounts; // a shell line run first, in the run's own mount namespace, or none
    Args Line;          // run as nobody when there are no mounts
    const char *Says;
};

void PrintTo(const Unreplaceable &u, std::ostream *out)
{
    *out << u.Name;
}

void MakeFileAndSource(const std::string &d, const char *name)
{
    MakeFile(d + "/" + name);
    MakeFile(d + "/src", "src");
}

const Unreplaceable Unreplaceables[] = {
    {"a bind-mounted recording", [](const std::string &d) { MakeFileAndSource(d, "a.mp4"); },
     "mount --bind DIR/src DIR/a.mp4", {"--video", "DIR/a.mp4"},
     "DIR/a.mp4: a mount point: it cannot be replaced"},
    {"a bind-mounted still",
     [](const std::string &d) { MakeFileAndSource(d, "frame-00035.png"); },
     "mount --bind DIR/src DIR/frame-00035.png", {"--out", "DIR", "--frames", "35"},
     "DIR/frame-00035.png: a mount point: it cannot be replaced"},
    {"an immutable file", [](const std::string &d) { MakeFolder(d, 0700); },
     "mount -t tmpfs tmpfs DIR/f && : >DIR/f/a.gif && chattr +i DIR/f/a.gif",
     {"--gif", "DIR/f/a.gif"}, "DIR/f/a.gif: immutable or append-only: it cannot be replaced"},
    {"an append-only file", [](const std::string &d) { MakeFolder(d, 0700); },
     "mount -t tmpfs tmpfs DIR/f && : >DIR/f/a.png && chattr +a DIR/f/a.png",
     {"--apng", "DIR/f/a.png"}, "DIR/f/a.png: immutable or append-only: it cannot be replaced"},
    {"another user's file in a sticky folder",
     [](const std::string &d) {
         MakeFolder(d, 01777);
         MakeFile(d + "/f/shared.gif");
         chmod((d + "/f/shared.gif").c_str(), 0666);
     },
     nullptr, {"--gif", "DIR/f/shared.gif"},
     "DIR/f/shared.gif: another user's file in a sticky folder: it cannot be replaced"},
};

class UnreplaceableTest : public testing::TestWithParam<Unreplaceable> {};

TEST_P(UnreplaceableTest, IsRefusedBeforeTheRunWithExit2AndOneLine)
{
    const Unreplaceable &u = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "mounts and other users need root";
    TempDir folder;
    u.Prepare(folder.Path());
    std::vector<std::string> before = folder.Names(), inF = NamesIn(folder / "f");
    Args args = InFolder(With(u.Line, Endless), folder);
    Finished run = u.Mounts != nullptr
                       ? RunWithMounts(InFolder({u.Mounts}, folder)[0], args, KilledIfItRuns())
                       : RunAsNobody(args, KilledIfItRuns());
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "intro-capture: " + InFolder({u.Says}, folder)[0] + "\n");
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(NamesIn(folder / "f"), inF);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnreplaceableTest, testing::ValuesIn(Unreplaceables));

// overlayfs gives a file of a lower layer on another file system that layer's device, not its
// folder's: no mount point for all that, and replaced like any file. The new one lands in the
// upper layer, DIR/up.
TEST(Outputs, AFileOfAnotherDeviceThanItsFolderIsReplacedWhereNoMountIsBetween)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    TempDir folder;
    for (const char *name : {"l", "up", "work", "f"})
        ASSERT_EQ(mkdir((folder / name).c_str(), 0700), 0);
    std::string mounts = InFolder({"mount -t tmpfs tmpfs DIR/l && echo old >DIR/l/a.gif && "
                                   "[ $(stat -c %d DIR/l) != $(stat -c %d DIR) ] && "
                                   "mount -t overlay overlay -o lowerdir=DIR/l,upperdir=DIR/up,"
                                   "workdir=DIR/work DIR/f"},
                                  folder)[0];
    Finished run = RunWithMounts(mounts, {"--gif", folder / "f/a.gif", "--until-frame", "3"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Contents(folder / "up/a.gif").substr(0, 6), "GIF89a");
}

TEST(Outputs, ALinkIsWrittenThroughAtItsTargetAndStaysALink)
{
    TempDir folder;
    MakeSub(folder.Path());
    // A relative target counts from the link's own folder, not from the program's working
    // directory. The second link below is absolute, so both kinds are covered.
    MakeSymlink("sub/made.gif", folder / "new.gif"); // its target not yet made
    MakeFile(folder / "sub/old.png");
    MakeSymlink(folder / "sub/old.png", folder / "old.png");
    Finished run = RunCapture(InFolder({"--gif", "DIR/new.gif", "--apng", "DIR/old.png",
                                        "--until-frame", "40"}, folder));
    ASSERT_EQ(run.Status, 0) << run.Err;
    // TypeOf looks at the link itself, so replacing the link with a regular file would show here.
    EXPECT_EQ(TypeOf(folder / "new.gif"), mode_t(S_IFLNK));
    EXPECT_EQ(TypeOf(folder / "old.png"), mode_t(S_IFLNK));
    EXPECT_EQ(Contents(folder / "sub/made.gif").substr(0, 6), "GIF89a");
    // A PNG file starts with the byte 0x89, so the letters begin at offset 1.
    EXPECT_EQ(Contents(folder / "sub/old.png").substr(1, 3), "PNG");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.gif", "old.png", "sub"}));
}

// A replaced file's mode, owner and group, where the run may give them: as root any; as
// another user, a group it is in.
struct Replaced {
    const char *Name;
    mode_t Mode;
    uid_t Owner; // before the run
    gid_t Group;
    bool AsNobody; // the run's user (RunAsNobody), else the test's
    struct {
        mode_t Mode;
        uid_t Owner;
    } Folder;        // DIR/f, which holds it
    uid_t KeptOwner; // after the run
    gid_t KeptGroup;
};

void PrintTo(const Replaced &r, std::ostream *out)
{
    *out << r.Name;
}

const Replaced Replaceds[] = {
    {"its mode", 0640, Own, Own, false, {0700, Own}, Own, Own},
    {"someone else's", 0640, Nobody, Nobody, false, {0700, Own}, Nobody, Nobody},
    {"another group", 0604, Own, Users, false, {0700, Own}, Own, Users},
    // The owner is given before the mode: a change of owner clears set-user-ID.
    {"set-user-ID, someone else's", 04750, Nobody, Users, false, {0700, Own}, Nobody, Users},
    {"another user's, by one in its group", 0640, Own, Users, true, {0777, Own}, Nobody, Users},
    // A sticky folder lets its owner, the file's and CAP_FOWNER (root) remove the file.
    {"its owner's, in a sticky folder", 0644, Nobody, Nobody, true, {01777, Own}, Nobody,
     Nobody},
    {"in the sticky folder of its user", 0644, Own, Own, true, {01777, Nobody}, Nobody, Nobody},
    {"someone else's in someone else's sticky folder, as root", 0644, Nobody, Nobody, false,
     {01777, Nobody}, Nobody, Nobody},
};

class ReplacedTest : public testing::TestWithParam<Replaced> {};

TEST_P(ReplacedTest, KeepsItsModeOwnerAndGroupAndAHardLinkKeepsTheOldFile)
{
    const Replaced &r = GetParam();
    if ((r.Owner != Own || r.Group != Own || r.AsNobody) && geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to someone else";
    TempDir folder;
    MakeFolder(folder.Path(), r.Folder.Mode);
    ASSERT_EQ(chown((folder / "f").c_str(), r.Folder.Owner, Own), 0);
    std::string path = folder / "f/a.gif";
    MakeFile(path, "old");
    ASSERT_EQ(chown(path.c_str(), r.Owner, r.Group), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(path.c_str(), r.Mode), 0);
    MakeHardLink(path, folder / "kept");
    Args line = {"--gif", path, "--until-frame", "40"};
    Finished run = r.AsNobody ? RunAsNobody(line) : RunCapture(line);
    ASSERT_EQ(run.Status, 0) << run.Err;
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, r.Mode) << std::oct << status.st_mode;
    EXPECT_EQ(status.st_uid, r.KeptOwner == Own ? geteuid() : r.KeptOwner);
    EXPECT_EQ(status.st_gid, r.KeptGroup == Own ? getegid() : r.KeptGroup);
    EXPECT_EQ(Contents(path).substr(0, 6), "GIF89a");
    EXPECT_EQ(Contents(folder / "kept"), "old");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReplacedTest, testing::ValuesIn(Replaceds));

// The longest name a folder under $TMPDIR takes, and its names of up to that length.
TEST(Outputs, NamesUpToTheFileSystemsLimitAreWrittenAndLongerOnesRefused)
{
    TempDir folder;
    long limit = pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    // pathconf gives -1 on an error or when there is no limit, which fails here too. POSIX
    // promises names of at least 14 bytes.
    ASSERT_GE(limit, 14);
    // With a limit of 255 these are 225, 233, 234, 248, 254 and 255. Such an output name fits, but
    // a temporary name made by adding to it might not, so the program has to shorten it.
    for (long length : {limit - 30, limit - 22, limit - 21, limit - 7, limit - 1, limit}) {
        std::string name = std::string(size_t(length) - 4, 'n') + ".gif";
        Finished run = RunCapture({"--gif", folder / name, "--until-frame", "10"});
        EXPECT_EQ(run.Status, 0) << length << ": " << run.Err;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name}) << length;
        // Each round expects its own file to be alone in the folder.
        std::remove((folder / name).c_str());
    }
    // One byte over: with a limit of 255, 252 letters and ".gif" make 256.
    std::string tooLong = std::string(size_t(limit) - 3, 'n') + ".gif";
    Finished run = RunCapture({"--gif", folder / tooLong, "--until-frame", "10"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(": File name too long\n"), std::string::npos) << run.Err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// A run killed by SIGKILL cannot clean up: its temporary file stays, named after its output,
// and the next run of that output removes it; a run of another output does not, nor does a
// run while the first is alive.
struct Stale {
    const char *Option; // "--out": the still of frame 35, in DIR
    size_t NameLength;  // 0: "a" plus the option's extension, or the still's own name
};

void PrintTo(const Stale &s, std::ostream *out)
{
    *out << s.Option << " " << s.NameLength;
}

bool IsStill(const Stale &s)
{
    return std::string(s.Option) == "--out";
}

std::string StaleName(const Stale &s, long limit)
{
    if (IsStill(s))
        return "frame-00035.png";
    std::string ext = std::string(".") + (s.Option + 2);
    if (s.NameLength == 0)
        return "a" + ext;
    return std::string(size_t(limit) - ext.size(), 'n') + ext;
}

// Another output of the same kind: "b..." for "a...", the still of frame 36 for frame 35's.
std::string OtherName(const std::string &name)
{
    return name.starts_with("frame-") ? "frame-00036.png" : "b" + name.substr(1);
}

// The command line that writes name in folder, in a run to frame until. A still is written
// at the largest size, which takes longest.
Args Writing(const Stale &s, const TempDir &folder, const std::string &name, const char *until)
{
    if (!IsStill(s))
        return {s.Option, folder / name, "--until-frame", until};
    return {"--out", folder.Path(), "--frames", std::to_string(std::stoul(name.substr(6, 5))),
            "--still-size", "3840x2400", "--until-frame", until};
}

const Stale Stales[] = {{"--video", 0}, {"--apng", 0}, {"--gif", 0}, {"--gif", 255}, {"--out", 0}};

class StaleTest : public testing::TestWithParam<Stale> {};

TEST_P(StaleTest, TheTemporaryFileOfAKilledRunIsRemovedByTheNextRunOfTheSameOutput)
{
    const Stale &s = GetParam();
    TempDir folder;
    std::string name = StaleName(s, pathconf(folder.Path().c_str(), _PC_NAME_MAX));
    HowToRun kill;
    kill.Signal = SIGKILL;
    kill.Ready = [&folder](const std::string &) { return HasTemporary(folder.Names()); };
    // A still's temporary file is there only while it is written: a run killed just after
    // that leaves the still instead, and is run again.
    std::vector<std::string> left;
    for (int tries = 0; tries < 20 && !HasTemporary(left); tries++) {
        for (const std::string &written : left)
            std::remove((folder / written).c_str());
        Finished killed = RunCapture(Writing(s, folder, name, "4000000000"), kill);
        EXPECT_EQ(killed.Status, -1);
        left = folder.Names();
    }
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
    EXPECT_TRUE(left[0].starts_with("." + name.substr(0, 200))) << left[0];
    EXPECT_NE(left[0].find(".intro-capture-"), std::string::npos) << left[0];

    Finished other = RunCapture(Writing(s, folder, OtherName(name), "40"));
    ASSERT_EQ(other.Status, 0) << other.Err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{left[0], OtherName(name)}));
    std::remove((folder / OtherName(name)).c_str());

    Finished next = RunCapture(Writing(s, folder, name, "40"));
    ASSERT_EQ(next.Status, 0) << next.Err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Outputs, StaleTest, testing::ValuesIn(Stales));

TEST(Outputs, ARunLeavesTheTemporaryFileOfALiveRunOfTheSameOutput)
{
    TempDir folder;
    // Set by this thread and read through Ready while the first run is going on in the other
    // thread.
    std::atomic<bool> secondDone{false};
    HowToRun stop;
    stop.Signal = SIGTERM;
    stop.Ready = [&](const std::string &) { return secondDone.load(); };
    Finished first;
    std::thread running([&] {
        first = RunCapture({"--gif", folder / "a.gif", "--until-frame", "4000000000"}, stop);
    });
    // Waits up to 20 s (2000 times 10 ms) for the first run's temporary file, so that the second
    // run has something to spare.
    for (int i = 0; i < 2000 && folder.Names().empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Finished second = RunCapture({"--gif", folder / "a.gif", "--until-frame", "3"});
    // Listed before the first run is told to stop, while its temporary file must still be there.
    std::vector<std::string> during = folder.Names();
    secondDone = true;
    // The ASSERT comes only after this: it returns from the test, and destroying a thread not yet
    // joined would end the whole program. The join also makes it right to read first.
    running.join();
    EXPECT_EQ(second.Status, 0) << second.Err;
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(during[0].starts_with(".a.gif.intro-capture-")) << during[0];
    EXPECT_EQ(during[1], "a.gif");
    // 128 plus 15, the number of SIGTERM. Unlike the killed run above, this one must leave no
    // temporary file behind.
    EXPECT_EQ(first.Status, 143);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.gif"});
}

// Whether the file ends as a complete one of its kind: a GIF's trailer, a PNG's IEND, an MP4
// whose index is there.
bool Complete(const std::string &path)
{
    std::string bytes = Contents(path);
    if (path.ends_with(".gif"))
        return bytes.starts_with("GIF89a") && bytes.ends_with(";");
    if (path.ends_with(".png"))
        return bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
    return bytes.size() > 8 && bytes.substr(4, 4) == "ftyp" &&
           bytes.find("moov") != std::string::npos;
}

// DIR/mv, the outputs' folder, is moved to DIR/moved once it holds a file being written; the
// signal is sent then (SIGCONT changes nothing). Every file is finished, renamed and removed
// in the folder it was made in, wherever that has gone: none is left unfinished.
struct Moved {
    const char *Name;
    Args Line;
    int Signal;
    int Status;
    std::vector<std::string> Kept; // in DIR/moved at the end; for stills, see below
};

void PrintTo(const Moved &m, std::ostream *out)
{
    *out << m.Name;
}

const Args Recordings = {"--video", "DIR/mv/v.mp4", "--video-size", "320x200",
                         "--apng",  "DIR/mv/a.png", "--gif",        "DIR/mv/g.gif"};

const Moved Moves[] = {
    {"recordings that end", With(Recordings, {"--until-frame", "1000"}), SIGCONT, 0,
     {"a.png", "g.gif", "v.mp4"}},
    {"recordings stopped", With(Recordings, Endless), SIGTERM, 143, {}},
    // The still being written then is finished in DIR/moved; the next cannot be begun.
    {"stills", {"--out", "DIR/mv", "--frames", "0-100000", "--still-size", "3840x2400"},
     SIGCONT, 1, {}},
};

class MovedTest : public testing::TestWithParam<Moved> {};

TEST_P(MovedTest, AFolderMovedAwayDuringTheRunKeepsNoUnfinishedFile)
{
    const Moved &m = GetParam();
    TempDir folder;
    ASSERT_EQ(mkdir((folder / "mv").c_str(), 0755), 0);
    bool moved = false;
    HowToRun move;
    move.Signal = m.Signal;
    move.Ready = [&](const std::string &) {
        if (!HasTemporary(NamesIn(folder / "mv")))
            return false;
        moved = rename((folder / "mv").c_str(), (folder / "moved").c_str()) == 0;
        return true;
    };
    Finished run = RunCapture(InFolder(m.Line, folder), move);
    ASSERT_TRUE(moved) << "the folder was not moved while a file was being written: "
                       << run.Err;
    EXPECT_EQ(run.Status, m.Status) << run.Err;
    std::vector<std::string> kept = NamesIn(folder / "moved");
    EXPECT_FALSE(HasTemporary(kept)) << testing::PrintToString(kept);
    bool stills = m.Line[0] == "--out";
    if (stills) {
        // frame-00000.png up to the one written when the folder moved, and then no more.
        ASSERT_FALSE(kept.empty());
        std::string next = FrameName(uint32_t(kept.size()));
        EXPECT_EQ(run.Err, "intro-capture: " + folder.Path() + "/mv/" + next +
                               ": cannot write there: No such file or directory\n");
        for (size_t i = 0; i < kept.size(); i++)
            EXPECT_EQ(kept[i], FrameName(uint32_t(i)));
    } else {
        EXPECT_EQ(kept, m.Kept);
    }
    for (const std::string &name : kept)
        EXPECT_TRUE(Complete(folder / ("moved/" + name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Outputs, MovedTest, testing::ValuesIn(Moves));

} // namespace
