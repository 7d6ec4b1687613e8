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
const std::string NotFound = "Status: 404 Not Found\r\n\r\n";

struct TRun {
    std::string Out;
    int ExitCode = -1;  // -1 when the program died of a signal
};

// Text after the bytes a JPEG file starts with: only such files (or PNG, GIF) are sent.
std::string Jpeg(const std::string& Text) {
    return "\xFF\xD8\xFF" + Text;
}

// A JPEG start, then bytes no text conversion survives: NUL, CR LF, high bytes.
std::string ImageBytes(std::size_t Size) {
    std::string Bytes(Size, '\0');
    for (std::size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 7 + I / 256) % 256);
    return Jpeg(Bytes).substr(0, Size);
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
        fs::create_directories(Root / "tmp" / "vxgrid-images");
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
    };
    UseImages();
    fs::create_directories(Images / "SUB");
    for (const TSendCase& C : Cases) {
        SCOPED_TRACE(C.Query);
        const std::string Bytes = ImageBytes(C.Size);
        WriteFile(Images / C.Stored, Bytes);
        // A file of the same name one level down must never be the one sent.
        WriteFile(Images / "SUB" / C.Stored, Jpeg("decoy"));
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
    WriteFile(Images / "A.JPG&FILENAME=B.JPG", Jpeg("first"));
    WriteFile(Images / "B.JPG", Jpeg("second"));
    const TRun R = Run("FILENAME=a.jpg&FILENAME=b.jpg");
    EXPECT_EQ(R.Out, Header + Jpeg("first"));
    EXPECT_TRUE(fs::exists(Images / "B.JPG"));
}

TEST_F(Picserve, OfSeveralNamesDifferingInCaseSendsTheFirstInByteOrder) {
    UseImages();
    WriteFile(Images / "b.jpg", Jpeg("lower"));
    WriteFile(Images / "B.jpg", Jpeg("mixed"));
    const TRun R = Run("FILENAME=b.jpg");
    EXPECT_EQ(R.Out, Header + Jpeg("mixed"));
    EXPECT_FALSE(fs::exists(Images / "B.jpg"));
    EXPECT_TRUE(fs::exists(Images / "b.jpg"));
}

TEST_F(Picserve, WithoutParameterOrFileAnswersNotFoundAndExitsNormally) {
    const std::optional<std::string> Queries[] = {
        std::nullopt,         "",          "X=1",          "FILE=A.JPG",    "FILENAME=NOPE.JPG",
        "FILENAME=A.JPG&X=1", "FILENAME=", "FILENAME=sub", "FILENAME=sub/", "FILENAME=..",
        "FILENAME=.",
    };
    UseImages();
    fs::create_directories(Images / "SUB");
    WriteFile(Images / "A.JPG", Jpeg("kept"));
    for (const auto& Query : Queries) {
        SCOPED_TRACE(Query.value_or("(unset)"));
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, NotFound);
    }
    EXPECT_EQ(ReadFile(Images / "A.JPG"), Jpeg("kept"));
}

// Only a file of the image directory's own that looks like an image is sent: a hard link to a
// file elsewhere (made without any right on it) or any other content is refused and left alone.
TEST_F(Picserve, RefusesHardLinksAndFilesThatAreNotImages) {
    struct TRefused {
        const char* Name;
        std::string Bytes;
        bool HardLink;
    };
    const TRefused Cases[] = {
        {"LINKED.JPG", Jpeg("secret"), true},
        {"TEXT.JPG", "session=42", false},
        {"EMPTY.JPG", "", false},
        {"SHORT.JPG", "\xFF\xD8", false},
        {"HTML.GIF", "<svg onload=alert(1)>", false},
    };
    UseImages();
    fs::create_directories(Root / "outside");
    for (const TRefused& C : Cases) {
        SCOPED_TRACE(C.Name);
        const fs::path File = Images / C.Name;
        if (C.HardLink) {
            WriteFile(Root / "outside" / C.Name, C.Bytes);
            fs::create_hard_link(Root / "outside" / C.Name, File);
        } else {
            WriteFile(File, C.Bytes);
        }
        const TRun R = Run(std::string("FILENAME=") + C.Name);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, NotFound);
        EXPECT_EQ(ReadFile(File), C.Bytes);
    }
}

// PNG and GIF files go out as well (under the one content type).
TEST_F(Picserve, SendsPngAndGifFiles) {
    UseImages();
    for (const std::string& Bytes :
         {std::string("\x89PNG\r\n\x1A\n\0\0", 10), std::string("GIF87a;"), std::string("GIF89a\0", 7)}) {
        WriteFile(Images / "P.IMG", Bytes);
        EXPECT_EQ(Run("FILENAME=p.img").Out, Header + Bytes);
        EXPECT_FALSE(fs::exists(Images / "P.IMG"));
    }
}

TEST_F(Picserve, DoesNotFollowALinkOutOfTheImageDirectory) {
    UseImages();
    fs::create_directories(Root / "outside");
    WriteFile(Root / "outside" / "SECRET.JPG", Jpeg("secret"));
    fs::create_symlink(Root / "outside" / "SECRET.JPG", Images / "LINK.JPG");
    fs::create_directory_symlink(Root / "outside", Images / "DIR");
    for (const char* Query : {"FILENAME=link.jpg", "FILENAME=dir/secret.jpg", "FILENAME=dir"}) {
        SCOPED_TRACE(Query);
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, NotFound);
    }
    EXPECT_TRUE(fs::is_symlink(Images / "LINK.JPG"));
    EXPECT_EQ(ReadFile(Root / "outside" / "SECRET.JPG"), Jpeg("secret"));
}

// With a prefix that lacks its "/", an empty name would leave the prefix alone naming a file.
TEST_F(Picserve, AnEmptyNameIsNeverServedEvenWhenThePrefixNamesAFile) {
    WriteIni("[Settings]\nPath=" + (Root / "pic_").string() + "\n");
    WriteFile(Root / "pic_", Jpeg("not for a request"));
    for (const char* Query : {"FILENAME=", "FILENAME=sub/", "FILENAME=c:"}) {
        SCOPED_TRACE(Query);
        const TRun R = Run(Query);
        EXPECT_EQ(R.ExitCode, 0);
        EXPECT_EQ(R.Out, NotFound);
    }
    EXPECT_EQ(ReadFile(Root / "pic_"), Jpeg("not for a request"));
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
        // Without a setting, a folder of its own in the temporary directory: never the other
        // programs' files in the temporary directory itself.
        {"no INI file: temporary folder", std::nullopt, "tmp/vxgrid-images/A.JPG"},
        {"no such key", "[Other]\r\nPath={root}/images/\r\n", "tmp/vxgrid-images/A.JPG"},
        {"empty value", "[Settings]\r\nPath=\r\n", "tmp/vxgrid-images/A.JPG"},
    };
    const char* Places[] = {"images/A.JPG", "imagesA.JPG", "tmp/A.JPG", "tmp/vxgrid-images/A.JPG"};
    for (const TIniCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove(Root / "bin" / "picserve.ini");
        if (C.Ini) {
            std::string Ini = *C.Ini;
            if (const auto At = Ini.find("{root}"); At != std::string::npos) Ini.replace(At, 6, Root.string());
            WriteIni(Ini);
        }
        for (const char* Place : Places) WriteFile(Root / Place, Jpeg("decoy"));
        WriteFile(Root / C.Served, Jpeg("image"));
        const TRun R = Run("FILENAME=a.jpg");
        EXPECT_EQ(R.Out, Header + Jpeg("image"));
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
