// Splitting one fuzz input into several values, so that a target can take a few texts and small
// numbers from it while the input stays readable as a seed file: a text runs up to a backslash
// that is not doubled ("\\" stands for one backslash); a number is one byte.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vx::fuzz {

class Input {
public:
    Input(const std::uint8_t* Data, std::size_t Size) : FData(reinterpret_cast<const char*>(Data)), FSize(Size) {}

    bool Empty() const { return FPos >= FSize; }

    // The next text; the rest of the input when no terminator follows.
    std::string Text() {
        std::string out;
        while (FPos < FSize) {
            const char c = FData[FPos++];
            if (c == '\\') {
                if (FPos < FSize && FData[FPos] == '\\') {
                    out += '\\';
                    ++FPos;
                    continue;
                }
                break;
            }
            out += c;
        }
        return out;
    }

    // The next byte, 0 at the end.
    unsigned Byte() { return FPos < FSize ? static_cast<unsigned char>(FData[FPos++]) : 0; }

    // Everything not read yet.
    std::string Rest() {
        std::string out(FData + FPos, FSize - FPos);
        FPos = FSize;
        return out;
    }

private:
    const char* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A property every input must keep; a broken one aborts, which libFuzzer and the replay program
// both report with the input.
inline void Require(bool Condition, const char* What) {
    if (!Condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", What);
        std::abort();
    }
}

// Require(A == B), showing both sides (their first lines that differ) when they are not equal.
inline void RequireSame(const std::string& A, const std::string& B, const char* What) {
    if (A == B) return;
    std::size_t at = 0;
    while (at < A.size() && at < B.size() && A[at] == B[at]) ++at;
    // From the start of that line, or from a little before the difference in a long one.
    const std::size_t line = A.rfind('\n', at) == std::string::npos ? 0 : A.rfind('\n', at) + 1;
    const std::size_t from = std::max(line, at > 60 ? at - 60 : 0);
    std::fprintf(stderr, "%zu and %zu bytes, first difference at byte %zu:\n--- %s\n+++ %s\n", A.size(), B.size(), at,
                 A.substr(from, 120).c_str(), B.substr(from, 120).c_str());
    Require(false, What);
}

// Rows of cells as text, a line per row, for RequireSame: cells end in "|", and a backslash, "|",
// CR or LF inside a cell is written escaped, so that two tables are equal exactly when their texts
// are.
inline std::string TableText(const std::vector<std::vector<std::string>>& Rows) {
    std::string out;
    for (const auto& row : Rows) {
        for (const std::string& cell : row) {
            for (const char c : cell) {
                switch (c) {
                    case '\\':
                        out += "\\\\";
                        break;
                    case '|':
                        out += "\\|";
                        break;
                    case '\r':
                        out += "\\r";
                        break;
                    case '\n':
                        out += "\\n";
                        break;
                    default:
                        out += c;
                }
            }
            out += '|';
        }
        out += '\n';
    }
    return out;
}

// The path TMPDIR/vxfuzz_PID_Name, the same for every input of one run; removed at exit.
inline std::string ScratchPath(const std::string& Name) {
    struct Remover {
        std::vector<std::string> Paths;
        ~Remover() {
            for (const auto& p : Paths) std::remove(p.c_str());
        }
    };
    static Remover remover;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vxfuzz_" + std::to_string(getpid()) + "_" + Name;
    if (std::find(remover.Paths.begin(), remover.Paths.end(), path) == remover.Paths.end())
        remover.Paths.push_back(path);
    return path;
}

// ScratchPath(Name) holding Bytes.
inline std::string ScratchFile(const std::string& Name, const std::string& Bytes) {
    const std::string path = ScratchPath(Name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    out.close();
    Require(static_cast<bool>(out), "the scratch file is written");
    return path;
}

}  // namespace vx::fuzz
