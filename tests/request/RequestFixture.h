// Test doubles for the request layer: environment variables, a pipe on standard input and an
// in-memory script-host Request object.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx::test {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
public:
    EnvGuard(std::initializer_list<std::pair<std::string, std::optional<std::string>>> Vars) {
        for (const auto& [name, value] : Vars) {
            const char* old = std::getenv(name.c_str());
            FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : FSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// Puts the read end of a real pipe on file descriptor 0; a thread writes Body and closes the
// write end. The old standard input comes back when the object goes.
class StdinPipe {
public:
    explicit StdinPipe(std::string Body) {
        // A body the test leaves unread must not kill the process when its reader goes away.
        FOldPipeHandler = signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (pipe(fds) != 0) throw Exception("pipe failed");
        FSaved = dup(STDIN_FILENO);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        FWriter = std::thread([fd = fds[1], body = std::move(Body)] {
            std::size_t done = 0;
            while (done < body.size()) {
                const ssize_t n = write(fd, body.data() + done, body.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            close(fd);
        });
    }
    ~StdinPipe() {
        // Closing our end first lets a writer blocked on a full pipe finish.
        dup2(FSaved, STDIN_FILENO);
        close(FSaved);
        FWriter.join();
        signal(SIGPIPE, FOldPipeHandler);
    }
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

private:
    int FSaved = -1;
    std::thread FWriter;
    sighandler_t FOldPipeHandler = SIG_DFL;
};

// A script host's Request object held in memory: ServerVariables(name), Form().Count(),
// Form().Key(i), Form(i).Count() and Form(i).Item(j), indexes from 1.
class MemoryRequest : public IDispatchObject, public std::enable_shared_from_this<MemoryRequest> {
public:
    std::map<std::string, std::string> Variables;
    std::vector<std::pair<std::string, std::vector<std::string>>> Fields;

    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override {
        if (Name == "ServerVariables" && Args.size() == 1) {
            // Like the real one, the result is an object whose default value is the text.
            auto it = Variables.find(Args[0].AsString());
            return TVariant(std::shared_ptr<IDispatchObject>(
                std::make_shared<Text>(it == Variables.end() ? std::string() : it->second)));
        }
        if (Name == "Form" && Args.empty()) {
            return TVariant(std::shared_ptr<IDispatchObject>(std::make_shared<Keys>(shared_from_this())));
        }
        throw EAutomationError("Unknown name \"" + Name + "\"");
    }
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override {
        if (Name == "Form" && Args.size() == 1)
            return TVariant(std::shared_ptr<IDispatchObject>(
                std::make_shared<Values>(shared_from_this(), Index(Args[0], Fields.size()))));
        throw EAutomationError("Unknown property \"" + Name + "\"");
    }

private:
    static std::size_t Index(const TVariant& V, std::size_t Count) {
        const long long i = V.AsInteger();
        if (i < 1 || static_cast<std::size_t>(i) > Count) throw EAutomationError("Index out of range");
        return static_cast<std::size_t>(i - 1);
    }
    struct Text : IDispatchObject {
        explicit Text(std::string S) : Value(std::move(S)) {}
        std::string Value;
        TVariant Invoke(const std::string& Name, const std::vector<TVariant>&) override {
            throw EAutomationError("Unknown name \"" + Name + "\"");
        }
        TVariant GetProperty(const std::string& Name, const std::vector<TVariant>&) override {
            throw EAutomationError("Unknown property \"" + Name + "\"");
        }
        TVariant DefaultValue() override { return TVariant(Value); }
    };
    // Form(): the collection of keys.
    struct Keys : IDispatchObject {
        explicit Keys(std::shared_ptr<MemoryRequest> R) : Req(std::move(R)) {}
        std::shared_ptr<MemoryRequest> Req;
        TVariant Invoke(const std::string& Name, const std::vector<TVariant>&) override {
            if (Name == "Count") return TVariant(static_cast<long long>(Req->Fields.size()));
            throw EAutomationError("Unknown name \"" + Name + "\"");
        }
        TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override {
            if (Name == "Key" && Args.size() == 1)
                return TVariant(Req->Fields[Index(Args[0], Req->Fields.size())].first);
            throw EAutomationError("Unknown property \"" + Name + "\"");
        }
    };
    // Form(i): the values of one key.
    struct Values : IDispatchObject {
        Values(std::shared_ptr<MemoryRequest> R, std::size_t K) : Req(std::move(R)), Key(K) {}
        std::shared_ptr<MemoryRequest> Req;
        std::size_t Key;
        const std::vector<std::string>& List() const { return Req->Fields[Key].second; }
        TVariant Invoke(const std::string& Name, const std::vector<TVariant>&) override {
            if (Name == "Count") return TVariant(static_cast<long long>(List().size()));
            throw EAutomationError("Unknown name \"" + Name + "\"");
        }
        TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override {
            if (Name == "Item" && Args.size() == 1) return TVariant(List()[Index(Args[0], List().size())]);
            throw EAutomationError("Unknown property \"" + Name + "\"");
        }
    };
};

}  // namespace vx::test
