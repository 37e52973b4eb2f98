// Replacing a file with new bytes, whole or in pieces, and StringSaver's saves
// on top of it, with the disk made to fail at each step: the old file must
// survive every failure byte for byte, no new file may be left behind, and the
// failure must be reported.
#include "framework/MpFactory.h"
#include "host/GuiModule.h"
#include "platform/FileSystem.h"
#include "tests/AsciiText.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/win32/FileSystemReplaceWin32.h"

#include <windows.h>
#else
#include "tests/ExtendedAttributes.h"
#include "tests/PrivateFileSystem.h"

#include <cerrno>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace testhost;
using testfiles::readBytes;
using testfiles::writeBytes;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char newFilePrefix[] = "~tavri-save-";
constexpr platform::SystemError diskFull = ERROR_DISK_FULL;
constexpr platform::SystemError deviceFailed = ERROR_IO_DEVICE;
#else
constexpr char newFilePrefix[] = ".tavri-save-";
constexpr platform::SystemError diskFull = ENOSPC;
constexpr platform::SystemError deviceFailed = EIO;
#endif

// Bytes of every value but LF, longer than one write of most systems' buffers.
std::string newBytes() {
    std::string bytes;
    for (size_t i = 0; i < 200'000; ++i)
        bytes += i % 256 == '\n' ? '\r' : char(i % 256);
    return bytes;
}
const std::string oldBytes("old\r\n\0\xFF bytes that must survive", 31);

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lets the disk fail one step of a replacement, and records what the
// replace step was shown.
class DiskFaults final : public platform::FileFaults {
public:
    std::optional<size_t> spaceLeft; // bytes the disk takes before it is full
    bool flushFails = false;
    bool closeFails = false;
    bool replaceFails = false;
    int32_t replacesThatWork = -1;   // of the replace steps, before they fail; -1: all
    bool oldFileRemovedOnly = false; // the replace step only removes the old file
    std::string refusedAttribute;    // the extended attribute the new file cannot take

    fs::path shownNewFile;
    std::string newFileBytesThen;
    fs::path shownTarget;

    size_t writableBytes(size_t size) override {
        if (!spaceLeft)
            return size;
        const size_t taken = std::min(size, *spaceLeft);
        *spaceLeft -= taken;
        return taken;
    }
    bool flushWorks() override { return !flushFails; }
    bool closeWorks() override { return !closeFails; }
    bool replaceWorks(const fs::path& newFile, const fs::path& target) override {
        shownNewFile = newFile;
        newFileBytesThen = readBytes(newFile);
        shownTarget = target;
        if (replacesThatWork == 0)
            return false;
        if (replacesThatWork > 0)
            --replacesThatWork;
        return !replaceFails;
    }
    bool replaceRemovesOnly() override { return oldFileRemovedOnly; }
    bool carriesAttribute(const std::string& name) override { return name != refusedAttribute; }

    bool securityMergeRefused = false; // as for a user who may not change permissions
    std::optional<void*> oldSecurity;  // the old file's security descriptor as read
    int securityReads = 0;

    bool mergesSecurity() override { return !securityMergeRefused; }
    std::optional<void*> oldFileSecurity() override {
        ++securityReads;
        return oldSecurity;
    }
};

// Installs faults for one test.
class FileReplacement : public ::testing::Test {
protected:
    FileReplacement() { platform::setFileFaults(&faults); }
    ~FileReplacement() override { platform::setFileFaults(nullptr); }

    DiskFaults faults;
    testfiles::TempFolder temp;
};

struct FaultCase {
    const char* name;
    void (*apply)(DiskFaults&);
    platform::SystemError reason; // the system's code that the fault stands for
};

const FaultCase faultCases[] = {
    {"FullBeforeTheFirstByte", [](DiskFaults& f) { f.spaceLeft = 0; }, diskFull},
    {"FullAfterSomeBytes", [](DiskFaults& f) { f.spaceLeft = 4096 + 17; }, diskFull},
    {"FullBeforeTheLastByte", [](DiskFaults& f) { f.spaceLeft = newBytes().size() - 1; }, diskFull},
    {"FlushFails", [](DiskFaults& f) { f.flushFails = true; }, deviceFailed},
    {"CloseFails", [](DiskFaults& f) { f.closeFails = true; }, deviceFailed},
    {"ReplaceFails", [](DiskFaults& f) { f.replaceFails = true; }, deviceFailed},
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// A case's test name: the name it gives itself.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

class FailedReplacement : public FileReplacement,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedReplacement, LeavesTheOldFileAndNoNewOne) {
    GetParam().apply(faults);
    const fs::path existing = temp.file("notes.txt", oldBytes);
    const fs::path neighbour = temp.file("other.txt", "other");
    const fs::path missing = temp.path() / "missing.txt";
    const auto before = namesIn(temp.path());

    EXPECT_FALSE(platform::replaceFileWith(existing, newBytes()));
    GetParam().apply(faults);
    EXPECT_FALSE(platform::replaceFileWith(missing, newBytes()));

    EXPECT_EQ(readBytes(existing), oldBytes);
    EXPECT_EQ(readBytes(neighbour), "other");
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(namesIn(temp.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Disk, FailedReplacement, ::testing::ValuesIn(faultCases), caseName);

// Writes newBytes() in pieces of an odd size; false as soon as a piece is refused.
bool writeInPieces(platform::NewFileBytes& file) {
    const std::string bytes = newBytes();
    for (size_t at = 0; at < bytes.size(); at += 7001)
        if (!file.write(std::string_view(bytes).substr(at, 7001)))
            return false;
    return true;
}

class FailedReplacementInPieces : public FileReplacement,
                                  public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedReplacementInPieces, LeavesTheOldFileAndNoNewOne) {
    GetParam().apply(faults);
    const fs::path existing = temp.file("notes.txt", oldBytes);
    const fs::path missing = temp.path() / "missing.txt";
    const auto before = namesIn(temp.path());

    // The failure names the fault's code, not what the clean-up after it met.
    platform::SystemError failure = 0;
    EXPECT_FALSE(platform::replaceFileByWriting(existing, writeInPieces, &failure));
    EXPECT_EQ(failure, GetParam().reason);
    GetParam().apply(faults);
    failure = 0;
    EXPECT_FALSE(platform::replaceFileByWriting(missing, writeInPieces, &failure));
    EXPECT_EQ(failure, GetParam().reason);

    EXPECT_EQ(readBytes(existing), oldBytes);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(namesIn(temp.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Disk, FailedReplacementInPieces, ::testing::ValuesIn(faultCases),
                         caseName);

TEST_F(FileReplacement, PiecesMakeTheWholeNewFileAndAWriterThatGivesUpKeepsTheOld) {
    const fs::path existing = temp.file("notes.txt", oldBytes);
    const fs::path missing = temp.path() / "new.txt";
    for (const fs::path& target : {existing, missing}) {
        // A source that fails after a piece, as a read can: the writer knows why.
        int calls = 0;
        platform::SystemError failure = -1;
        EXPECT_FALSE(platform::replaceFileByWriting(
            target,
            [&](platform::NewFileBytes& file) {
                ++calls;
                EXPECT_TRUE(file.write("a piece"));
                return false;
            },
            &failure));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(failure, 0);
    }
    EXPECT_EQ(readBytes(existing), oldBytes);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});

    for (const fs::path& target : {existing, missing}) {
        ASSERT_TRUE(platform::replaceFileByWriting(target, writeInPieces)) << target;
        EXPECT_EQ(readBytes(target), newBytes());
        EXPECT_EQ(faults.newFileBytesThen, newBytes());
        EXPECT_TRUE(fs::equivalent(faults.shownNewFile.parent_path(), target.parent_path()));
    }
    // No piece at all is an empty file.
    ASSERT_TRUE(
        platform::replaceFileByWriting(existing, [](platform::NewFileBytes&) { return true; }));
    EXPECT_EQ(readBytes(existing), "");
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"new.txt", "notes.txt"}));
}

TEST_F(FileReplacement, PutsTheWholeNewFileInTheOldOnesPlace) {
    const fs::path existing = temp.file("notes.txt", oldBytes);
    const fs::path missing = temp.path() / "new.txt";
    for (const fs::path& target : {existing, missing}) {
        ASSERT_TRUE(platform::replaceFileWith(target, newBytes())) << target;
        EXPECT_EQ(readBytes(target), newBytes());
        // The new file was complete, beside the target, and of a name of its own.
        EXPECT_TRUE(fs::equivalent(faults.shownNewFile.parent_path(), target.parent_path()));
        EXPECT_TRUE(fs::equivalent(faults.shownTarget, target));
        EXPECT_EQ(faults.shownNewFile.filename().string().rfind(newFilePrefix, 0), 0u)
            << faults.shownNewFile;
        EXPECT_EQ(faults.newFileBytesThen, newBytes());
    }
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"new.txt", "notes.txt"}));

    // A shorter text leaves nothing of the longer one.
    ASSERT_TRUE(platform::replaceFileWith(existing, "short"));
    EXPECT_EQ(readBytes(existing), "short");
    ASSERT_TRUE(platform::replaceFileWith(existing, ""));
    EXPECT_EQ(readBytes(existing), "");
}

TEST_F(FileReplacement, ANameWithoutAFolderIsInTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    const bool created = platform::replaceFileWith("bare.txt", "one");
    const bool replaced = platform::replaceFileWith("bare.txt", "two");
    fs::current_path(before);
    EXPECT_TRUE(created);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(readBytes(temp.path() / "bare.txt"), "two");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"bare.txt"});
}

TEST_F(FileReplacement, LeavesPlacesThatAreNotWritableFilesAlone) {
    const fs::path folder = temp.folder("folder");
    temp.file("folder/inside.txt", "inside");
    const fs::path readOnly = temp.file("read-only.txt", oldBytes);
    fs::permissions(readOnly,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = namesIn(temp.path());

    EXPECT_FALSE(platform::replaceFileWith(folder, "x"));
    EXPECT_FALSE(platform::replaceFileWith(readOnly, "x"));
    EXPECT_FALSE(platform::replaceFileWith(temp.path() / "no such folder" / "f.txt", "x"));

    // Each refusal gives the code the system gives for it.
#ifdef _WIN32
    const platform::SystemError expected[] = {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
                                              ERROR_PATH_NOT_FOUND};
#else
    const platform::SystemError expected[] = {EISDIR, EACCES, ENOENT};
#endif
    const fs::path refused[] = {folder, readOnly, temp.path() / "no such folder" / "f.txt"};
    for (size_t i = 0; i < std::size(refused); ++i) {
        platform::SystemError failure = 0;
        EXPECT_FALSE(platform::replaceFileByWriting(refused[i], writeInPieces, &failure));
        EXPECT_EQ(failure, expected[i]) << refused[i];
    }

    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(readBytes(readOnly), oldBytes);
    EXPECT_EQ(namesIn(temp.path()), before);
}

TEST_F(FileReplacement, AFolderThatTakesNoNewFileLeavesTheOldOneAlone) {
    if (!testfiles::permissionFailuresHappen())
        GTEST_SKIP() << "permissions do not stop this process";
    const fs::path folder = temp.folder("locked");
    const fs::path file = temp.file("locked/notes.txt", oldBytes);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(platform::replaceFileWith(file, "x"));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readBytes(file), oldBytes);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"notes.txt"});
}

#ifdef _WIN32
TEST_F(FileReplacement, AReplacementThatRemovedTheOldFileOnlyStillEndsWithTheNewOne) {
    // ReplaceFileW fails at its last step: the old file is gone and the new
    // one has its own name. The new file is moved into place.
    faults.oldFileRemovedOnly = true;
    const fs::path file = temp.file("notes.txt", oldBytes);
    EXPECT_TRUE(platform::replaceFileWith(file, newBytes()));
    EXPECT_EQ(readBytes(file), newBytes());
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});

    // When that move fails too, the new file is the only copy: it is kept,
    // and the failure is reported.
    faults.replacesThatWork = 1;
    EXPECT_FALSE(platform::replaceFileWith(file, "the only copy"));
    EXPECT_FALSE(fs::exists(file));
    const auto names = namesIn(temp.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(newFilePrefix, 0), 0u) << names[0];
    EXPECT_EQ(readBytes(temp.path() / names[0]), "the only copy");
}

TEST_F(FileReplacement, KeepsTheOldFilesAttributes) {
    const fs::path file = temp.file("notes.txt", oldBytes);
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), kept));
    ASSERT_TRUE(platform::replaceFileWith(file, "new"));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & (kept | FILE_ATTRIBUTE_READONLY), kept);
    EXPECT_EQ(readBytes(file), "new");
}

// ---- Security that the user may not give the new file (Windows) -----------

// An entry of an access list: whether it allows or denies, and whether the
// file inherited it from its folder or has it of its own.
struct AccessEntry {
    bool allows;
    bool inherited;
};

enum class ListForm { Entries, Null, Absent };

// An access list, and whether it is all inherited from the folder: only then
// may a replacement go on when the user may not give the new file the old
// one's security.
struct AccessListCase {
    const char* name;
    ListForm form;
    std::vector<AccessEntry> entries;
    bool isProtected; // from inheritance
    bool allInherited;
};

constexpr AccessEntry inheritedAllow{true, true};
constexpr AccessEntry inheritedDeny{false, true};
constexpr AccessEntry ownAllow{true, false};
constexpr AccessEntry ownDeny{false, false};

const AccessListCase accessListCases[] = {
    {"InheritedEntriesOnly",
     ListForm::Entries,
     {inheritedAllow, inheritedDeny, inheritedAllow},
     false,
     true},
    {"AnEntryOfItsOwnAmongInherited",
     ListForm::Entries,
     {inheritedAllow, ownAllow, inheritedAllow},
     false,
     false},
    {"ADenyingEntryOfItsOwn", ListForm::Entries, {inheritedAllow, ownDeny}, false, false},
    {"InheritedEntriesProtected", ListForm::Entries, {inheritedAllow, inheritedDeny}, true, false},
    // Full access for everyone: never inherited.
    {"ANullList", ListForm::Null, {}, false, false},
    {"NoList", ListForm::Absent, {}, false, false},
    // No access for anyone: a file in a folder that gives none gets the
    // creator's default list instead, so an empty list was set on the file.
    {"AnEmptyList", ListForm::Entries, {}, false, false},
};

void PrintTo(const AccessListCase& c, std::ostream* out) {
    *out << c.name;
}

// A security descriptor built in memory with the entries of a case, for
// everyone (allowing all, denying writes), in the form the system keeps in
// memory (absolute) or hands out (self-relative).
class SecurityInMemory {
public:
    explicit SecurityInMemory(const AccessListCase& c) {
        DWORD size = sizeof(everyone);
        EXPECT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size));
        EXPECT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
        EXPECT_TRUE(InitializeAcl(list(), sizeof(listBytes), ACL_REVISION));
        for (const AccessEntry& entry : c.entries) {
            const DWORD flags = entry.inherited ? INHERITED_ACE : 0;
            EXPECT_TRUE(
                entry.allows
                    ? AddAccessAllowedAceEx(list(), ACL_REVISION, flags, FILE_ALL_ACCESS, everyone)
                    : AddAccessDeniedAceEx(list(), ACL_REVISION, flags, FILE_WRITE_DATA, everyone));
        }
        EXPECT_TRUE(SetSecurityDescriptorDacl(&descriptor, c.form != ListForm::Absent,
                                              c.form == ListForm::Entries ? list() : nullptr,
                                              FALSE));
        if (c.isProtected) {
            EXPECT_TRUE(
                SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED));
        }
        DWORD length = 0;
        EXPECT_FALSE(MakeSelfRelativeSD(&descriptor, nullptr, &length));
        selfRelativeBytes.resize(length);
        EXPECT_TRUE(MakeSelfRelativeSD(&descriptor, selfRelativeBytes.data(), &length));
    }
    SecurityInMemory(const SecurityInMemory&) = delete;
    SecurityInMemory& operator=(const SecurityInMemory&) = delete;

    PSECURITY_DESCRIPTOR absolute() { return &descriptor; }
    PSECURITY_DESCRIPTOR selfRelative() { return selfRelativeBytes.data(); }

private:
    PACL list() { return reinterpret_cast<PACL>(listBytes); }

    alignas(DWORD) unsigned char everyone[SECURITY_MAX_SID_SIZE]{};
    alignas(DWORD) unsigned char listBytes[256]{};
    SECURITY_DESCRIPTOR descriptor{};
    std::vector<unsigned char> selfRelativeBytes;
};

class AccessListKind : public ::testing::TestWithParam<AccessListCase> {};

TEST_P(AccessListKind, IsAllInheritedOnlyWithInheritedEntriesUnprotected) {
    SecurityInMemory security(GetParam());
    EXPECT_EQ(platform::accessListIsAllInherited(security.absolute()), GetParam().allInherited);
    EXPECT_EQ(platform::accessListIsAllInherited(security.selfRelative()), GetParam().allInherited);
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessListKind, ::testing::ValuesIn(accessListCases), caseName);

class UnmergeableSecurity : public FileReplacement,
                            public ::testing::WithParamInterface<AccessListCase> {};

TEST_P(UnmergeableSecurity, ReplacesOnlyAFileWhoseListIsAllInherited) {
    // ReplaceFileW refuses to give the new file the old one's security, as
    // it refuses a user who may change a file but not its permissions.
    SecurityInMemory security(GetParam());
    faults.securityMergeRefused = true;
    faults.oldSecurity = security.selfRelative();
    const fs::path file = temp.file("notes.txt", oldBytes);

    platform::SystemError failure = -1;
    const bool replaced = platform::replaceFileByWriting(file, writeInPieces, &failure);

    EXPECT_EQ(replaced, GetParam().allInherited);
    EXPECT_EQ(failure, GetParam().allInherited ? 0 : ERROR_ACCESS_DENIED);
    EXPECT_EQ(readBytes(file), GetParam().allInherited ? newBytes() : oldBytes);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(faults.securityReads, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, UnmergeableSecurity, ::testing::ValuesIn(accessListCases),
                         caseName);

TEST_F(FileReplacement, ReadsTheOldFilesListOnlyAfterARefusalAndKeepsTheRefusalsReason) {
    const AccessListCase ofItsOwn{"", ListForm::Entries, {ownAllow}, false, false};
    SecurityInMemory own(ofItsOwn);
    const fs::path file = temp.file("notes.txt", oldBytes);

    // A merge that works needs no look at the list, whatever it holds.
    faults.oldSecurity = own.selfRelative();
    ASSERT_TRUE(platform::replaceFileWith(file, "merged"));
    EXPECT_EQ(faults.securityReads, 0);

    // A list that cannot be read is not known to be inherited: the refusal
    // stands, with its reason.
    faults.securityMergeRefused = true;
    faults.oldSecurity = nullptr;
    platform::SystemError failure = 0;
    EXPECT_FALSE(platform::replaceFileByWriting(file, writeInPieces, &failure));
    EXPECT_EQ(failure, ERROR_ACCESS_DENIED);
    EXPECT_EQ(faults.securityReads, 1);

    // The file's own list, read from the file: an entry set on it is its own.
    faults.oldSecurity.reset();
    ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, own.absolute()));
    failure = 0;
    EXPECT_FALSE(platform::replaceFileByWriting(file, writeInPieces, &failure));
    EXPECT_EQ(failure, ERROR_ACCESS_DENIED);

    EXPECT_EQ(readBytes(file), "merged");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});
}
#else
TEST_F(FileReplacement, KeepsTheOldFilesPermissions) {
    const fs::path file = temp.file("notes.txt", oldBytes);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(platform::replaceFileWith(file, "new"));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileReplacement, ALinkStaysAndItsFileIsReplaced) {
    const fs::path real = temp.file("real.txt", oldBytes);
    const fs::path link = temp.path() / "link.txt";
    fs::create_symlink("real.txt", link);
    ASSERT_TRUE(platform::replaceFileWith(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");

    // A link to no file is left as it is rather than replaced by a file.
    const fs::path dangling = temp.path() / "dangling.txt";
    fs::create_symlink("nowhere.txt", dangling);
    EXPECT_FALSE(platform::replaceFileWith(dangling, "new"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(temp.path() / "nowhere.txt"));
    EXPECT_EQ(namesIn(temp.path()),
              (std::vector<std::string>{"dangling.txt", "link.txt", "real.txt"}));
}

TEST_F(FileReplacement, ANamedPipeIsNotReplaced) {
    const fs::path pipe = temp.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(platform::replaceFileWith(pipe, "x"));
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"pipe"});
}

// ---- Access-control lists and other extended attributes (Linux) -----------

using Lines = std::vector<std::string>;
using testfiles::accessList;
using testfiles::aclBytes;
using testfiles::AclEntry;
using testfiles::attributeLine;
using testfiles::defaultList;
using testfiles::setAttribute;
using testfiles::sharedWithAUser;
using testfiles::skipReason;
using testfiles::whyNot;

constexpr char note[] = "user.tavri.note";
constexpr char capability[] = "security.capability";

const std::string noteValue("kept\0\xFF", 6);

// File capabilities, version 2: binding to low ports, permitted only.
std::string capabilityBytes() {
    std::string bytes(sizeof(vfs_cap_data), '\0');
    vfs_cap_data data{};
    data.magic_etc = VFS_CAP_REVISION_2;
    data.data[0].permitted = 1u << CAP_NET_BIND_SERVICE;
    std::memcpy(bytes.data(), &data, bytes.size());
    return bytes;
}

// The attributes these tests set of a file, and its mode.
Lines accessOf(const fs::path& file) {
    return testfiles::accessOf(file, {accessList, note, capability});
}

// A file of oldBytes.
fs::path oldFile(const fs::path& path) {
    writeBytes(path, oldBytes);
    return path;
}

Lines operator+(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Gives a file the access of sharedWithAUser and a user attribute, and file
// capabilities where this process may; answers "skip: ..." when the file
// system does not take the list or the attribute, else whether it took the
// capabilities.
std::string shareWithAUser(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    if (!setAttribute(file, accessList, sharedWithAUser))
        return whyNot("access-control list naming another user");
    if (!setAttribute(file, note, noteValue))
        return whyNot("user attribute");
    return setAttribute(file, capability, capabilityBytes()) ? "capabilities" : "no capabilities";
}

// What the test expects of a file shared by shareWithAUser: the list's mask
// stands in the mode's group bits.
Lines sharedAccess(bool withCapabilities) {
    Lines lines;
    if (withCapabilities)
        lines.push_back(attributeLine(capability, capabilityBytes()));
    lines.push_back(attributeLine(accessList, sharedWithAUser));
    lines.push_back(attributeLine(note, noteValue));
    lines.push_back("mode 100660");
    return lines;
}

// Runs body on a file system of its own in a child process, which has the
// faults of the test; none when no such file system can be had.
class ReplacementOnItsOwnFileSystem : public FileReplacement {
protected:
    fs::path mounted() const { return temp.path() / "mounted"; }

    std::optional<Lines> run(const std::function<Lines()>& body) {
        fs::create_directory(mounted());
        return testfiles::onPrivateFileSystem(mounted(), "size=8m", body);
    }
};

// Lets user 5555 read; the owning group may do nothing.
const std::string readByAUser = aclBytes({{AclEntry::Owner, 6},
                                          {AclEntry::User, 4, 5555},
                                          {AclEntry::OwningGroup, 0},
                                          {AclEntry::Mask, 4},
                                          {AclEntry::Others, 0}});
// sharedWithAUser as a file made for its owner alone takes it from its folder:
// the mask lets no one else in.
const std::string sharedWithNoOne = aclBytes({{AclEntry::Owner, 6},
                                              {AclEntry::User, 6, 4321},
                                              {AclEntry::OwningGroup, 4},
                                              {AclEntry::Mask, 0},
                                              {AclEntry::Others, 0}});

// The old file's access, as a test sets it up in a folder.
struct AccessCase {
    const char* name;
    std::string folderDefault; // the folder's default list; empty for none
    std::string fileList;      // the file's own list; empty for none
    fs::perms mode;            // the file's mode before its list is set
    Lines expected;            // its access, as accessOf tells it
    Lines whileWritten;        // the new file's access while its bytes are written
};

const fs::perms ownerReadsAndWrites = fs::perms::owner_read | fs::perms::owner_write;

const AccessCase accessCases[] = {
    {"AListThatLetsAnotherUserReadAndWrite",
     "",
     sharedWithAUser,
     ownerReadsAndWrites | fs::perms::group_read,
     {attributeLine(accessList, sharedWithAUser), "mode 100660"},
     {"mode 100600"}},
    // A new file in the folder takes the default list; the old file has none.
    {"NoListInAFolderWhoseNewFilesGetOne",
     sharedWithAUser,
     "",
     ownerReadsAndWrites | fs::perms::group_read,
     {"mode 100640"},
     {attributeLine(accessList, sharedWithNoOne), "mode 100600"}},
    {"AListOtherThanTheFoldersDefault",
     sharedWithAUser,
     readByAUser,
     ownerReadsAndWrites,
     {attributeLine(accessList, readByAUser), "mode 100640"},
     {attributeLine(accessList, sharedWithNoOne), "mode 100600"}},
};

void PrintTo(const AccessCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessKept : public ReplacementOnItsOwnFileSystem,
                   public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessKept, ByTheReplacementWholeAndInPieces) {
    const AccessCase& c = GetParam();
    const std::optional<Lines> seen = run([&] {
        const fs::path folder = mounted() / "folder";
        fs::create_directory(folder);
        if (!c.folderDefault.empty() && !setAttribute(folder, defaultList, c.folderDefault))
            return Lines{whyNot("default access-control list naming another user")};
        const fs::path file = oldFile(folder / "notes.txt");
        fs::permissions(file, c.mode);
        (void)::removexattr(file.c_str(), accessList); // the folder's default
        if (!c.fileList.empty() && !setAttribute(file, accessList, c.fileList))
            return Lines{whyNot("access-control list naming another user")};
        Lines lines{"old"};
        lines = lines + accessOf(file);
        lines.push_back("whole " + std::to_string(platform::replaceFileWith(file, "whole")));
        lines = lines + accessOf(file);
        Lines whileWritten;
        lines.push_back("pieces " + std::to_string(platform::replaceFileByWriting(
                                        file, [&](platform::NewFileBytes& bytes) {
                                            for (const auto& entry : fs::directory_iterator(folder))
                                                if (entry.path() != file)
                                                    whileWritten = accessOf(entry.path());
                                            return bytes.write("in pieces");
                                        })));
        lines = lines + accessOf(file);
        lines.push_back("while written");
        lines = lines + whileWritten;
        lines.push_back(readBytes(file));
        lines = lines + namesIn(folder);
        return lines;
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    // The old file's access is exactly as set, and so is the new one's. While
    // its bytes are written the new file is its owner's alone.
    const Lines expected = Lines{"old"} + c.expected + Lines{"whole 1"} + c.expected +
                           Lines{"pieces 1"} + c.expected + Lines{"while written"} +
                           c.whileWritten + Lines{"in pieces", "notes.txt"};
    EXPECT_EQ(*seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, AccessKept, ::testing::ValuesIn(accessCases), caseName);

TEST_F(ReplacementOnItsOwnFileSystem, KeepsEveryExtendedAttributeAndFileCapabilities) {
    const std::optional<Lines> seen = run([&] {
        const fs::path file = oldFile(mounted() / "notes.txt");
        const std::string shared = shareWithAUser(file);
        if (shared.rfind("skip: ", 0) == 0)
            return Lines{shared};
        Lines lines{shared};
        lines = lines + accessOf(file);
        lines.push_back("whole " + std::to_string(platform::replaceFileWith(file, "whole")));
        lines = lines + accessOf(file);
        return lines;
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    ASSERT_FALSE(seen->empty());
    const Lines access = sharedAccess(seen->front() == "capabilities");
    const Lines expected = Lines{seen->front()} + access + Lines{"whole 1"} + access;
    EXPECT_EQ(*seen, expected);
}

// Takes the right to set file capabilities away from this process.
bool dropTheRightToSetFileCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_SETFCAP)].effective &= ~CAP_TO_MASK(CAP_SETFCAP);
    return ::syscall(SYS_capset, &header, data) == 0;
}

struct CarryFault {
    const char* name;
    bool needsCapabilities;
    bool (*apply)(DiskFaults&); // false when it cannot be made to happen
    int reason;                 // the system's code that the failure gives
};

const CarryFault carryFaults[] = {
    {"TheAccessListIsRefused", false,
     [](DiskFaults& f) {
         f.refusedAttribute = accessList;
         return true;
     },
     EOPNOTSUPP},
    {"AUserAttributeIsRefused", false,
     [](DiskFaults& f) {
         f.refusedAttribute = note;
         return true;
     },
     EOPNOTSUPP},
    {"FileCapabilitiesThatThisProcessMayNotSet", true,
     [](DiskFaults&) { return dropTheRightToSetFileCapabilities(); }, EPERM},
};

void PrintTo(const CarryFault& c, std::ostream* out) {
    *out << c.name;
}

class AttributeNotCarried : public ReplacementOnItsOwnFileSystem,
                            public ::testing::WithParamInterface<CarryFault> {};

TEST_P(AttributeNotCarried, FailsTheReplacementAndLeavesTheOldFile) {
    const CarryFault& c = GetParam();
    const std::optional<Lines> seen = run([&] {
        const fs::path file = oldFile(mounted() / "notes.txt");
        const std::string shared = shareWithAUser(file);
        if (shared.rfind("skip: ", 0) == 0)
            return Lines{shared};
        if (c.needsCapabilities && shared != "capabilities")
            return Lines{"skip: this process cannot give a file capabilities"};
        if (!c.apply(faults))
            return Lines{"skip: this process cannot drop its capabilities"};
        platform::SystemError failure = 0;
        Lines lines{shared, "whole " + std::to_string(platform::replaceFileWith(file, newBytes())),
                    "pieces " + std::to_string(
                                    platform::replaceFileByWriting(file, writeInPieces, &failure)),
                    "reason " + std::to_string(failure)};
        lines = lines + accessOf(file);
        lines.push_back(readBytes(file) == oldBytes ? "old bytes" : "other bytes");
        lines = lines + namesIn(mounted());
        return lines;
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    ASSERT_FALSE(seen->empty());
    const Lines expected =
        Lines{seen->front(), "whole 0", "pieces 0", "reason " + std::to_string(c.reason)} +
        sharedAccess(seen->front() == "capabilities") + Lines{"old bytes", "notes.txt"};
    EXPECT_EQ(*seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, AttributeNotCarried, ::testing::ValuesIn(carryFaults), caseName);

// ---- Owner and group, saved by a user who may not set them (Linux) ---------

// The user that the tests below become to save, and another user's id, which
// is also the id of a group of that user.
constexpr uid_t savingUser = 65534;
constexpr uint32_t anotherUser = 1001;

// A file's owner and group as a line.
std::string ownerOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return "owner unknown";
    return "owner " + std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
}

// Gives path to owner and group; "skip: ..." when this process may not.
std::string giveTo(const fs::path& path, uint32_t owner, uint32_t group) {
    if (::chown(path.c_str(), owner, group) == 0)
        return "";
    return std::string("skip: this process cannot give a file to another user (") +
           std::strerror(errno) + ")";
}

// Makes this process savingUser, of its group and of `groups` besides, for
// good; "skip: ..." when it cannot change user.
std::string becomeTheSavingUser(const std::vector<gid_t>& groups) {
    if (::setgroups(groups.size(), groups.data()) != 0 ||
        ::setresgid(savingUser, savingUser, savingUser) != 0 ||
        ::setresuid(savingUser, savingUser, savingUser) != 0)
        return std::string("skip: this process cannot change user (") + std::strerror(errno) + ")";
    return "";
}

// Which bytes a file holds of the saves below.
std::string bytesSeen(const fs::path& file) {
    const std::string bytes = readBytes(file);
    return bytes == oldBytes ? "old bytes" : bytes == newBytes() ? "new bytes" : bytes;
}

// Saves file whole ("whole") and in pieces (newBytes()), telling after each
// save what `state` tells of the file, then the bytes it holds and the names
// in its folder.
Lines saveTwice(const fs::path& file, const std::function<Lines(const fs::path&)>& state) {
    Lines lines{"whole " + std::to_string(platform::replaceFileWith(file, "whole"))};
    lines = lines + state(file);
    platform::SystemError failure = -1;
    const bool saved = platform::replaceFileByWriting(file, writeInPieces, &failure);
    lines.push_back("pieces " + std::to_string(saved) + " reason " + std::to_string(failure));
    lines = lines + state(file);
    lines.push_back(bytesSeen(file));
    return lines + namesIn(file.parent_path());
}

// Lets savingUser read and write; the owning group may only read.
const std::string sharedWithTheSavingUser = aclBytes({{AclEntry::Owner, 6},
                                                      {AclEntry::User, 6, savingUser},
                                                      {AclEntry::OwningGroup, 4},
                                                      {AclEntry::Mask, 6},
                                                      {AclEntry::Others, 0}});

// A file that savingUser may write, in a folder of savingUser's.
struct OwnerCase {
    const char* name;
    uint32_t owner;
    uint32_t group;
    fs::perms mode;                // before the list is set
    std::string list;              // the file's access-control list; empty for none
    bool folderGivesItsGroup;      // the folder is anotherUser's group's, and new files take it
    std::vector<gid_t> userGroups; // savingUser's groups besides its own
    bool saved;                    // whether the saves work, else they fail with EPERM
    Lines access;                  // the file's owner and access
};

const fs::perms ownerReadsAndWritesGroupReads = ownerReadsAndWrites | fs::perms::group_read;

const OwnerCase ownerCases[] = {
    {"AnotherUsersFileSharedThroughItsList",
     anotherUser,
     anotherUser,
     ownerReadsAndWritesGroupReads,
     sharedWithTheSavingUser,
     false,
     {},
     false,
     {"owner 1001:1001", attributeLine(accessList, sharedWithTheSavingUser), "mode 100660"}},
    {"TheUsersFileOfAGroupItIsNotIn",
     savingUser,
     anotherUser,
     ownerReadsAndWrites | fs::perms::group_read | fs::perms::group_write,
     "",
     false,
     {},
     false,
     {"owner 65534:1001", "mode 100660"}},
    {"TheUsersOwnFile",
     savingUser,
     savingUser,
     ownerReadsAndWritesGroupReads,
     "",
     false,
     {},
     true,
     {"owner 65534:65534", "mode 100640"}},
    {"TheUsersFileOfAGroupItIsIn",
     savingUser,
     anotherUser,
     ownerReadsAndWritesGroupReads,
     "",
     false,
     {anotherUser},
     true,
     {"owner 65534:1001", "mode 100640"}},
    {"TheUsersFileOfTheGroupThatItsFolderGives",
     savingUser,
     anotherUser,
     ownerReadsAndWritesGroupReads,
     "",
     true,
     {},
     true,
     {"owner 65534:1001", "mode 100640"}},
};

void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.name;
}

class OwnerAndGroup : public ReplacementOnItsOwnFileSystem,
                      public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(OwnerAndGroup, AreKeptByASaveOrItFailsAndLeavesTheOldFile) {
    const OwnerCase& c = GetParam();
    const std::optional<Lines> seen = run([&] {
        const fs::path folder = mounted() / "folder";
        fs::create_directory(folder);
        const std::string folderGiven =
            giveTo(folder, savingUser, c.folderGivesItsGroup ? anotherUser : savingUser);
        if (!folderGiven.empty())
            return Lines{folderGiven};
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec |
                                    (c.folderGivesItsGroup ? fs::perms::set_gid : fs::perms::none));
        const fs::path file = oldFile(folder / "notes.txt");
        const std::string fileGiven = giveTo(file, c.owner, c.group);
        if (!fileGiven.empty())
            return Lines{fileGiven};
        fs::permissions(file, c.mode);
        if (!c.list.empty() && !setAttribute(file, accessList, c.list))
            return Lines{whyNot("access-control list naming another user")};
        const std::string became = becomeTheSavingUser(c.userGroups);
        if (!became.empty())
            return Lines{became};
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return Lines{std::string("skip: the saving user cannot reach the test's folder (") +
                         std::strerror(errno) + ")"};
        const auto state = [](const fs::path& saved) {
            return Lines{ownerOf(saved)} + testfiles::accessOf(saved, {accessList});
        };
        const Lines before = Lines{"old"} + state(file);
        return before + saveTwice(file, state);
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    // Each save keeps the file's owner, group and access, or fails for the
    // reason that the system gives for the owner or group it cannot set and
    // leaves the old file alone.
    const Lines expected = c.saved ? Lines{"old"} + c.access + Lines{"whole 1"} + c.access +
                                         Lines{"pieces 1 reason 0"} + c.access +
                                         Lines{"new bytes", "notes.txt"}
                                   : Lines{"old"} + c.access + Lines{"whole 0"} + c.access +
                                         Lines{"pieces 0 reason " + std::to_string(EPERM)} +
                                         c.access + Lines{"old bytes", "notes.txt"};
    EXPECT_EQ(*seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, OwnerAndGroup, ::testing::ValuesIn(ownerCases), caseName);

// ---- Hashes of the old bytes (Linux) ---------------------------------------

constexpr char integrityHash[] = "security.ima";
constexpr char integrityMac[] = "security.evm";

// A digest of the old bytes as the integrity subsystem keeps it (type 4,
// SHA-256), of bytes no digest of this file has.
const std::string integrityHashValue = std::string("\x04\x04", 2) + std::string(32, '\xA5');
// A portable signature of the file's attributes (type 5), of recognisable bytes.
const std::string integrityMacValue = std::string("\x05\x02", 2) + std::string(20, '\x5A');

// Whether the file holds each hash that the old file was given.
Lines hashesOf(const fs::path& file) {
    Lines lines;
    for (const auto& [name, value] : {std::pair{integrityHash, &integrityHashValue},
                                      std::pair{integrityMac, &integrityMacValue}}) {
        std::string held(256, '\0');
        const ssize_t size = ::getxattr(file.c_str(), name, held.data(), held.size());
        held.resize(size_t(std::max<ssize_t>(size, 0)));
        lines.push_back(name + std::string(size >= 0 && held == *value ? ": the old file's"
                                                                       : ": not the old file's"));
    }
    return lines;
}

struct HashCase {
    const char* name;
    bool bySavingUser; // else by this process
};

void PrintTo(const HashCase& c, std::ostream* out) {
    *out << c.name;
}

class HashesOfTheOldBytes : public ReplacementOnItsOwnFileSystem,
                            public ::testing::WithParamInterface<HashCase> {};

TEST_P(HashesOfTheOldBytes, AreNotCarriedAndEveryOtherAttributeIs) {
    const std::optional<Lines> seen = run([&] {
        const fs::path folder = mounted() / "folder";
        fs::create_directory(folder);
        const fs::path file = oldFile(folder / "notes.txt");
        for (const fs::path& path : {folder, file}) {
            const std::string given = giveTo(path, savingUser, savingUser);
            if (!given.empty())
                return Lines{given};
        }
        fs::permissions(file, ownerReadsAndWritesGroupReads);
        if (!setAttribute(file, accessList, sharedWithAUser))
            return Lines{whyNot("access-control list naming another user")};
        if (!setAttribute(file, note, noteValue))
            return Lines{whyNot("user attribute")};
        if (!setAttribute(file, integrityHash, integrityHashValue))
            return Lines{whyNot("integrity hash")};
        if (!setAttribute(file, integrityMac, integrityMacValue))
            return Lines{whyNot("integrity signature")};
        if (GetParam().bySavingUser) {
            const std::string became = becomeTheSavingUser({});
            if (!became.empty())
                return Lines{became};
        }
        const auto state = [](const fs::path& saved) {
            return Lines{ownerOf(saved)} + accessOf(saved) + hashesOf(saved);
        };
        const Lines before = Lines{"old"} + state(file);
        return before + saveTwice(file, state);
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    const Lines access{"owner 65534:65534", attributeLine(accessList, sharedWithAUser),
                       attributeLine(note, noteValue), "mode 100660"};
    const Lines notCarried{"security.ima: not the old file's", "security.evm: not the old file's"};
    const Lines expected =
        Lines{"old"} + access +
        Lines{"security.ima: the old file's", "security.evm: the old file's", "whole 1"} + access +
        notCarried + Lines{"pieces 1 reason 0"} + access + notCarried +
        Lines{"new bytes", "notes.txt"};
    EXPECT_EQ(*seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, HashesOfTheOldBytes,
                         ::testing::Values(HashCase{"SavedByThisProcess", false},
                                           HashCase{"SavedByAUserWhoMayNotSetThem", true}),
                         caseName);
#endif

// ---- StringSaver on top of it ---------------------------------------------

enum SaverPin { SavedText = 0, SaveTrigger = 1, AutoSave = 2, SaveNameA = 3, SaveNameB = 4 };

// The text whose saved bytes are newBytes() (it has no LF, which the saver
// would write as CR LF).
std::u16string newText() {
    return widenLatin1(newBytes());
}

class SaverOnFaultyDisk : public FileReplacement, public ::testing::WithParamInterface<FaultCase> {
protected:
    ~SaverOnFaultyDisk() override {
        std::string report;
        EXPECT_TRUE(host.referencesBalanced(&report)) << report;
    }
    GuiModule make() { return GuiModule(&factoryInstance(), u"StringSaver", host); }

    TestHost host;
};

TEST_P(SaverOnFaultyDisk, ReportsTheFailureAndKeepsTheOldFile) {
    ASSERT_EQ(newBytes().find('\n'), std::string::npos);
    const fs::path existing = temp.file("notes.txt", oldBytes);
    const fs::path missing = temp.path() / "missing.txt";
    GuiModule saver = make();
    ASSERT_EQ(saver.set(SavedText, newText()), ResultSuccess);
    // By the trigger and by a name change with auto-save on.
    GetParam().apply(faults);
    ASSERT_EQ(saver.set(SaveNameA, existing.u16string()), ResultSuccess);
    EXPECT_EQ(saver.set(SaveTrigger, true), ResultFailure);
    GetParam().apply(faults);
    ASSERT_EQ(saver.set(AutoSave, false), ResultSuccess);
    ASSERT_EQ(saver.set(SaveNameB, missing.u16string()), ResultSuccess);
    EXPECT_EQ(saver.set(AutoSave, true), ResultFailure);
    GetParam().apply(faults);
    EXPECT_EQ(saver.set(SaveNameA, existing.u16string()), ResultFailure);

    EXPECT_EQ(readBytes(existing), oldBytes);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(host.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Disk, SaverOnFaultyDisk, ::testing::ValuesIn(faultCases), caseName);

TEST_F(FileReplacement, TheSaverReportsSuccessOnlyForAFileSaved) {
    TestHost host;
    {
        GuiModule saver(&factoryInstance(), u"StringSaver", host);
        const fs::path file = temp.file("notes.txt", oldBytes);
        saver.set(SavedText, newText());
        saver.set(SaveNameA, file.u16string());
        EXPECT_EQ(saver.set(SaveTrigger, true), ResultSuccess);
        EXPECT_EQ(readBytes(file), newBytes());
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"notes.txt"});

        // A disk that fills up later fails the next save only.
        faults.spaceLeft = 10;
        saver.set(SavedText, u"a longer text than fits");
        EXPECT_EQ(saver.set(SaveTrigger, true), ResultFailure);
        EXPECT_EQ(readBytes(file), newBytes());
        faults.spaceLeft.reset();
        EXPECT_EQ(saver.set(SaveTrigger, true), ResultSuccess);
        EXPECT_EQ(readBytes(file), "a longer text than fits");
    }
    std::string report;
    EXPECT_TRUE(host.referencesBalanced(&report)) << report;
}

#ifndef _WIN32
TEST_F(ReplacementOnItsOwnFileSystem, TheSaverKeepsTheFilesAccessOrFailsAndKeepsTheOldFile) {
    const std::optional<Lines> seen = run([&] {
        const fs::path file = oldFile(mounted() / "notes.txt");
        const std::string shared = shareWithAUser(file);
        if (shared.rfind("skip: ", 0) == 0)
            return Lines{shared};
        Lines lines{shared};
        TestHost host;
        {
            GuiModule saver(&factoryInstance(), u"StringSaver", host);
            saver.set(SaveNameA, file.u16string());
            struct Save {
                const char16_t* text;
                const char* refusedAttribute;
            };
            for (const Save save : {Save{u"saved", ""}, Save{u"refused", accessList}}) {
                faults.refusedAttribute = save.refusedAttribute;
                saver.set(SavedText, save.text);
                lines.push_back("save " + std::to_string(saver.set(SaveTrigger, true)));
                lines = lines + accessOf(file);
                lines.push_back(readBytes(file));
            }
        }
        lines = lines + namesIn(mounted());
        std::string report;
        lines.push_back(host.referencesBalanced(&report) ? "references balanced" : report);
        return lines;
    });
    if (const auto reason = skipReason(seen))
        GTEST_SKIP() << *reason;
    ASSERT_FALSE(seen->empty());
    const Lines access = sharedAccess(seen->front() == "capabilities");
    const Lines expected = Lines{seen->front(), "save " + std::to_string(ResultSuccess)} + access +
                           Lines{"saved", "save " + std::to_string(ResultFailure)} + access +
                           Lines{"saved", "notes.txt", "references balanced"};
    EXPECT_EQ(*seen, expected);
}
#endif

} // namespace
