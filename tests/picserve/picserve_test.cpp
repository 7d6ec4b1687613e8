// Runs the built picserve as a CGI process against a temporary image directory.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string Header = "Content-type: image/jpeg\r\n\r\n";

struct TRun {
    std::string Out;
    int ExitCode = -1;  // -1 when the program died of a signal
};

// Bytes no text conversion survives: NUL, CR LF, high bytes.
std::string ImageBytes(std::size_t Size) {
    std::string Bytes(Size, '\0');
    for (std::size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 7 + I / 256) % 256);
    return Bytes;
}

void WriteFile(const fs::path& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

// A copy of the program in Root/bin (so its INI file can lie beside it), an image directory
// Root/images and a temporary directory Root/tmp.
class Picserve : public ::testing::Test {
protected:
    void SetUp() override {
        const char* Tmp = std::getenv("TMPDIR");
        std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/picserve_XXXXXX";
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Root = Template;
        Images = Root / "images";
        fs::create_directories(Root / "bin");
        fs::create_directories(Images);
        fs::create_directories(Root / "tmp");
        Program = Root / "bin" / "picserve";
        fs::copy_file(PICSERVE_PROGRAM, Program);
    }
    void TearDown() override { fs::remove_all(Root); }

    void WriteIni(const std::string& Text) { WriteFile(Root / "bin" / "picserve.ini", Text); }
    void UseImages() { WriteIni("[Settings]\r\nPath=" + Images.string() + "/\r\n"); }

    // Runs the program with QUERY_STRING set to Query (unset when none) and TMPDIR at Root/tmp.
    // With NoReader its standard output is a pipe nobody reads.
    TRun Run(const std::optional<std::string>& Query, bool NoReader = false) {
        std::vector<std::string> Env;
        for (char** E = environ; *E; ++E) {
            const std::string Var = *E;
            if (Var.rfind("QUERY_STRING=", 0) != 0 && Var.rfind("TMPDIR=", 0) != 0) Env.push_back(Var);
        }
        Env.push_back("TMPDIR=" + (Root / "tmp").string());
        if (Query) Env.push_back("QUERY_STRING=" + *Query);
        std::vector<char*> EnvP;
        for (std::string& Var : Env) EnvP.push_back(Var.data());
        EnvP.push_back(nullptr);

        int Pipe[2];
        EXPECT_EQ(pipe(Pipe), 0);
        if (NoReader) close(Pipe[0]);
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
        if (!NoReader) posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
        posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
        // The program must survive a closed pipe on its own, so it starts with SIGPIPE at its default.
        posix_spawnattr_t Attr;
        posix_spawnattr_init(&Attr);
        sigset_t Default;
        sigemptyset(&Default);
        sigaddset(&Default, SIGPIPE);
        posix_spawnattr_setsigdefault(&Attr, &Default);
        posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGDEF);

        const std::string Path = Program.string();
        char* Argv[] = {const_cast<char*>(Path.c_str()), nullptr};
        pid_t Pid = 0;
        const int Spawned = posix_spawn(&Pid, Path.c_str(), &Actions, &Attr, Argv, EnvP.data());
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attr);
        close(Pipe[1]);
        TRun Result;
        if (!NoReader) {
            char Buffer[4096];
            ssize_t Got;
            while ((Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0) Result.Out.append(Buffer, Got);
            close(Pipe[0]);
        }
        EXPECT_EQ(Spawned, 0);
        int Status = 0;
        if (Spawned == 0 && waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status)) Result.ExitCode = WEXITSTATUS(Status);
        return Result;
    }

    fs::path Root, Images, Program;
};

struct TSendCase {
    const char* Query;
    const char* Stored;  // the file's name in the image directory
    std::size_t Size;
};

TEST_F(Picserve, SendsTheNamedFileAfterTheHeaderAndDeletesIt) {
    const TSendCase Cases[] = {
        {"FILENAME=pic%201.jpg", "PIC 1.JPG", 300},
        {"filename=a.jpg", "A.JPG", 300},
        {"X=1&FILENAME=a.jpg&x=1", "A.JPG&X=1", 300},
        {"FILENAME=%00a%ZZb%2B+c.jpg%", "AB+ C.JPG", 300},
        {"FILENAME=%C3%A9t%C3%A9.jpg", "\xC3\x89T\xC3\x89.JPG", 300},  // été: UTF-8 letters change case too
        {"FILENAME=stra%C3%9Fe.jpg",
         "stra\xC3\x9F"
         "e.jpg",
         300},                                                       // STRASSE.JPG still finds straße.jpg
        {"FILENAME=%CE%B1%CE%B2.jpg", "\xCE\xB1\xCE\x92.jpg", 300},  // Greek αβ finds αΒ
        {"FILENAME=sub/d.jpg", "D.JPG", 300},
        {"FILENAME=..%5Csub%5Cd.jpg", "D.JPG", 300},
        {"FILENAME=c:d.jpg", "D.JPG", 300},
        {"FILENAME=MIXED.JPG", "mixed.Jpg", 300},
        {"FILENAME=big.jpg", "BIG.JPG", 10002},
        {"FILENAME=empty.jpg", "EMPTY.JPG", 0},
    };
    UseImages();
    fs::create_directories(Images / "SUB");
    for (const TSendCase& C : Cases) {
        SCOPED_TRACE(C.Query);
        const std::string Bytes = ImageBytes(C.Size);
        WriteFile(Images / C.Stored, Bytes);
        // A file of the same name one level down must never be the one sent.
        WriteFile(Images / "SUB" / C.Stored, "decoy");
        const TRun R = Run(C.Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_TRUE(R.Out == Header + Bytes) << "got " << R.Out.size() << " bytes";
        EXPECT_FALSE(fs::exists(Images / C.Stored));
        EXPECT_TRUE(fs::exists(Images / "SUB" / C.Stored));
    }
}

// The first FILENAME= starts the name and the rest of the query belongs to it: a second
// FILENAME= never picks (and deletes) another file.
TEST_F(Picserve, OfTwoFilenameFieldsTheFirstStartsTheName) {
    UseImages();
    WriteFile(Images / "A.JPG&FILENAME=B.JPG", "first");
    WriteFile(Images / "B.JPG", "second");
    const TRun R = Run("FILENAME=a.jpg&FILENAME=b.jpg");
    EXPECT_EQ(R.Out, Header + "first");
    EXPECT_TRUE(fs::exists(Images / "B.JPG"));
}

TEST_F(Picserve, OfSeveralNamesDifferingInCaseSendsTheFirstInByteOrder) {
    UseImages();
    WriteFile(Images / "b.jpg", "lower");
    WriteFile(Images / "B.jpg", "mixed");
    const TRun R = Run("FILENAME=b.jpg");
    EXPECT_EQ(R.Out, Header + "mixed");
    EXPECT_FALSE(fs::exists(Images / "B.jpg"));
    EXPECT_TRUE(fs::exists(Images / "b.jpg"));
}

TEST_F(Picserve, WithoutParameterOrFileWritesNothingAndExitsNormally) {
    const std::optional<std::string> Queries[] = {
        std::nullopt,         "",          "X=1",          "FILE=A.JPG",    "FILENAME=NOPE.JPG",
        "FILENAME=A.JPG&X=1", "FILENAME=", "FILENAME=sub", "FILENAME=sub/", "FILENAME=..",
        "FILENAME=.",
    };
    UseImages();
    fs::create_directories(Images / "SUB");
    WriteFile(Images / "A.JPG", "kept");
    for (const auto& Query : Queries) {
        SCOPED_TRACE(Query.value_or("(unset)"));
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, "");
    }
    EXPECT_EQ(ReadFile(Images / "A.JPG"), "kept");
}

TEST_F(Picserve, DoesNotFollowALinkOutOfTheImageDirectory) {
    UseImages();
    fs::create_directories(Root / "outside");
    WriteFile(Root / "outside" / "SECRET.JPG", "secret");
    fs::create_symlink(Root / "outside" / "SECRET.JPG", Images / "LINK.JPG");
    fs::create_directory_symlink(Root / "outside", Images / "DIR");
    for (const char* Query : {"FILENAME=link.jpg", "FILENAME=dir/secret.jpg", "FILENAME=dir"}) {
        SCOPED_TRACE(Query);
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, "");
    }
    EXPECT_TRUE(fs::is_symlink(Images / "LINK.JPG"));
    EXPECT_EQ(ReadFile(Root / "outside" / "SECRET.JPG"), "secret");
}

// With a prefix that lacks its "/", an empty name would leave the prefix alone naming a file.
TEST_F(Picserve, AnEmptyNameIsNeverServedEvenWhenThePrefixNamesAFile) {
    WriteIni("[Settings]\nPath=" + (Root / "pic_").string() + "\n");
    WriteFile(Root / "pic_", "not an image");
    for (const char* Query : {"FILENAME=", "FILENAME=sub/", "FILENAME=c:"}) {
        SCOPED_TRACE(Query);
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, "");
    }
    EXPECT_EQ(ReadFile(Root / "pic_"), "not an image");
}

struct TIniCase {
    const char* Name;
    std::optional<std::string> Ini;  // "{root}" stands for the test's root directory
    const char* Served;              // below the root
};

TEST_F(Picserve, FindsTheImageDirectoryThroughTheIniFile) {
    const TIniCase Cases[] = {
        {"path with separator", "[Settings]\r\nPath={root}/images/\r\n", "images/A.JPG"},
        {"path without separator glues the name on", "[Settings]\nPath={root}/images\n", "imagesA.JPG"},
        {"names ignore case, blanks and quotes go", "; images\n[ settings ]\n  path = \"{root}/images/\"  \n",
         "images/A.JPG"},
        {"no INI file: temporary directory", std::nullopt, "tmp/A.JPG"},
        {"no such key", "[Other]\r\nPath={root}/images/\r\n", "tmp/A.JPG"},
        {"empty value", "[Settings]\r\nPath=\r\n", "tmp/A.JPG"},
    };
    const char* Places[] = {"images/A.JPG", "imagesA.JPG", "tmp/A.JPG"};
    for (const TIniCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove(Root / "bin" / "picserve.ini");
        if (C.Ini) {
            std::string Ini = *C.Ini;
            if (const auto At = Ini.find("{root}"); At != std::string::npos) Ini.replace(At, 6, Root.string());
            WriteIni(Ini);
        }
        for (const char* Place : Places) WriteFile(Root / Place, "decoy");
        WriteFile(Root / C.Served, "image");
        const TRun R = Run("FILENAME=a.jpg");
        EXPECT_EQ(R.Out, Header + "image");
        for (const char* Place : Places) EXPECT_EQ(fs::exists(Root / Place), std::string(Place) != C.Served) << Place;
    }
}

TEST_F(Picserve, FailedSendEndsWithAnErrorButStillDeletesTheFile) {
    UseImages();
    WriteFile(Images / "A.JPG", ImageBytes(30000));
    const TRun R = Run("FILENAME=a.jpg", /*NoReader=*/true);
    EXPECT_NE(R.ExitCode, 0);
    EXPECT_NE(R.ExitCode, -1) << "killed by a signal";
    EXPECT_FALSE(fs::exists(Images / "A.JPG"));
}

}  // namespace
