// OBS Studio run as its users run it, without a person: the real `obs` under its own Xvfb
// display, with its own HOME holding a profile, a scene collection and the module in the
// user's plug-in folder. It records from the start; stop() unmaps its windows, ends it with
// SIGINT (OBS's clean shutdown) and kills it when it does not end in time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_program.h"

extern char** environ;

namespace fxtest {

// A child process in its own process group; killed with its group if still running at the end.
class ChildProcess {
public:
    ChildProcess() = default;
    // `logPath` takes standard output and error (none: inherited); `environment` is added
    // to this process's own.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& logPath) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const std::string& e : environment) {
            const std::string key = e.substr(0, e.find('=') + 1);
            for (auto it = env.begin(); it != env.end();)
                it = it->rfind(key, 0) == 0 ? env.erase(it) : it + 1;
            env.push_back(e);
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!logPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~ChildProcess() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ChildProcess(ChildProcess&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}
    ChildProcess& operator=(ChildProcess&& o) noexcept {
        std::swap(pid_, o.pid_);
        return *this;
    }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const {
        if (pid_ > 0) ::kill(pid_, number);
    }
    // True when it ended within `seconds`; `status` then holds its wait status.
    bool waitFor(double seconds, int& status) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ::kill(-pid_, SIGKILL);  // what it left behind in its group
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

inline std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A virtual X display of its own (Xvfb picks a free number and tells it through a pipe).
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        server_ = ChildProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                                "-nolisten", "tcp"},
                               {}, "/dev/null");
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    const std::string& name() const { return name_; }  // empty when Xvfb did not start

private:
    ChildProcess server_;
    std::string name_;
};

struct ObsSettings {
    int canvasWidth = 640, canvasHeight = 180;
    std::string sceneCollection;                 // JSON
    std::vector<std::string> environment;        // added to OBS's
    int websocketPort = 0;                       // 0: the websocket server stays off
    bool installModule = true;
};

class ObsSession {
public:
    // Writes the configuration under `folder` (HOME, recordings) and starts OBS.
    ObsSession(const std::string& folder, const ObsSettings& settings) : folder_(folder) {
        const std::string config = folder + "/home/.config/obs-studio";
        std::string global =
            "[General]\nFirstRun=true\nConfirmOnExit=false\nWarnBeforeStoppingRecord=false\n"
            "[Basic]\nProfile=Test\nProfileDir=Test\nSceneCollection=Test\nSceneCollectionFile=Test\n"
            "[OBSWebSocket]\nFirstLoad=false\n";
        if (settings.websocketPort)
            global += "ServerEnabled=true\nAuthRequired=false\nServerPort=" + std::to_string(settings.websocketPort) + "\n";
        else
            global += "ServerEnabled=false\n";
        writeText(config + "/global.ini", global);
        const std::string cx = std::to_string(settings.canvasWidth), cy = std::to_string(settings.canvasHeight);
        writeText(config + "/basic/profiles/Test/basic.ini",
                  "[Video]\nBaseCX=" + cx + "\nBaseCY=" + cy + "\nOutputCX=" + cx + "\nOutputCY=" + cy +
                      "\nFPSType=1\nFPSInt=25\n[Output]\nMode=Simple\nFilenameFormatting=recording\n"
                      "OverwriteIfExists=true\n[SimpleOutput]\nFilePath=" + folder +
                      "\nRecFormat=mkv\nRecEncoder=x264\nRecQuality=HQ\n");
        writeText(config + "/basic/scenes/Test.json", settings.sceneCollection);
        if (settings.installModule) {
            const std::string bin = config + "/plugins/zir_evarodive/bin/64bit";
            std::filesystem::create_directories(bin);
            std::filesystem::create_directories(config + "/plugins/zir_evarodive/data");
            std::filesystem::copy_file(FX_OBS_MODULE_PATH, bin + "/zir_evarodive.so",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        if (display_.name().empty()) return;
        std::vector<std::string> environment = {"HOME=" + folder + "/home", "DISPLAY=" + display_.name()};
        environment.insert(environment.end(), settings.environment.begin(), settings.environment.end());
        obs_ = ChildProcess({"obs", "--startrecording", "--collection", "Test", "--profile", "Test", "--scene", "Scene",
                             "--multi", "--disable-missing-files-check"},
                            environment, logPath());
    }

    // OBS's X display, for xdotool.
    const std::string& display() const { return display_.name(); }
    std::string logPath() const { return folder_ + "/obs.log"; }
    std::string log() const { return fileText(logPath()); }
    std::string recording() const { return folder_ + "/recording.mkv"; }

    // Waits until OBS says it records (false after `seconds`, or when it ended).
    bool waitForRecording(double seconds = 40) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && obs_.started()) {
            if (log().find("==== Recording Start") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // SIGINT, then SIGKILL when OBS has not ended after `seconds`. True for a clean end;
    // ending() then says how it ended otherwise.
    // OBS 29 at times (about 1 stop in 10, with or without this module, at any GL version)
    // crashes while it closes: Qt paints the main window's widgets, which OBS's close handler
    // is taking apart (SIGSEGV in QWidget::event, main thread, after "All scene data
    // cleared"). Qt does not paint an unmapped window, so the windows are unmapped first
    // (xdotool, ten seconds at most) and Qt is given a moment to see it; OBS then shuts
    // down as before.
    bool stop(double seconds = 20) {
        if (!obs_.started()) return false;
        runProgram("timeout", {"10", "env", "DISPLAY=" + display_.name(), "xdotool", "search", "--all",
                               "--onlyvisible", "--pid", std::to_string(obs_.pid()), "--name", ".", "windowunmap",
                               "--sync", "%@"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        obs_.signal(SIGINT);
        int status = 0;
        if (!obs_.waitFor(seconds, status)) {
            ending_ = "no end within " + std::to_string(seconds) + " s of SIGINT";
            return false;  // the destructor kills it
        }
        if (WIFSIGNALED(status)) ending_ = "killed by signal " + std::to_string(WTERMSIG(status));
        if (WIFEXITED(status)) ending_ = "exit status " + std::to_string(WEXITSTATUS(status));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const std::string& ending() const { return ending_; }

private:
    std::string folder_;
    std::string ending_;
    VirtualDisplay display_;
    ChildProcess obs_;
};

}  // namespace fxtest
