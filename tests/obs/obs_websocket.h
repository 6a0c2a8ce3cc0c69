// A tiny client of OBS's built-in websocket server (obs-websocket 5): a plain TCP socket to
// 127.0.0.1, the HTTP upgrade, Hello, Identify (rpcVersion 1, no authentication), then
// requests one at a time. Text frames only, small enough for tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace fxtest {

class ObsWebSocket {
public:
    // Tries to connect and identify for up to `seconds` (the server starts after OBS's UI).
    ObsWebSocket(int port, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (connectAndIdentify(port)) return;
            closeSocket();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    ~ObsWebSocket() { closeSocket(); }
    ObsWebSocket(const ObsWebSocket&) = delete;
    ObsWebSocket& operator=(const ObsWebSocket&) = delete;

    bool identified() const { return identified_; }

    // Sends a request (`data` a JSON object) and returns the response message's JSON
    // (empty on failure). Events that arrive in between are skipped.
    std::string request(const std::string& type, const std::string& data) {
        const std::string id = std::to_string(++requests_);
        if (!sendText(R"({"op":6,"d":{"requestType":")" + type + R"(","requestId":")" + id +
                      R"(","requestData":)" + data + "}}"))
            return {};
        for (;;) {
            const std::string message = receiveText(20);
            if (message.empty()) return {};
            if (message.find(R"("op":7)") != std::string::npos &&
                message.find(R"("requestId":")" + id + "\"") != std::string::npos)
                return message;
        }
    }

    // The response's status says success.
    static bool succeeded(const std::string& response) {
        return response.find(R"("result":true)") != std::string::npos;
    }

private:
    bool connectAndIdentify(int port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 || ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
        const std::string upgrade = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                    "Sec-WebSocket-Protocol: obswebsocket.json\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (!sendAll(upgrade)) return false;
        std::string reply;
        while (reply.find("\r\n\r\n") == std::string::npos) {
            char c;
            if (!receiveAll(&c, 1, 5)) return false;
            reply += c;
        }
        if (reply.find(" 101 ") == std::string::npos) return false;
        if (receiveText(5).find(R"("op":0)") == std::string::npos) return false;  // Hello
        if (!sendText(R"({"op":1,"d":{"rpcVersion":1}})")) return false;
        identified_ = receiveText(5).find(R"("op":2)") != std::string::npos;  // Identified
        return identified_;
    }

    void closeSocket() {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    }

    bool sendAll(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool receiveAll(void* into, std::size_t size, double seconds) {
        auto* bytes = static_cast<char*>(into);
        std::size_t got = 0;
        while (got < size) {
            pollfd wait{socket_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
            const ssize_t n = ::recv(socket_, bytes + got, size - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    // One masked text frame (a client must mask; the mask here is fixed).
    bool sendText(const std::string& text) {
        std::string frame(1, static_cast<char>(0x81));
        const std::size_t n = text.size();
        if (n < 126) {
            frame += static_cast<char>(0x80 | n);
        } else {
            frame += static_cast<char>(0x80 | 126);
            frame += static_cast<char>((n >> 8) & 0xff);
            frame += static_cast<char>(n & 0xff);
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (std::size_t i = 0; i < n; ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
        return sendAll(frame);
    }

    // The next text message (pings answered, other frames skipped); empty on failure.
    std::string receiveText(double seconds) {
        for (;;) {
            unsigned char head[2];
            if (!receiveAll(head, 2, seconds)) return {};
            std::uint64_t length = head[1] & 0x7f;
            if (length >= 126) {
                unsigned char extended[8];
                const std::size_t bytes = length == 126 ? 2 : 8;
                if (!receiveAll(extended, bytes, seconds)) return {};
                length = 0;
                for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
            }
            std::string payload(length, '\0');
            if (length && !receiveAll(payload.data(), length, seconds)) return {};
            const int opcode = head[0] & 0x0f;
            if (opcode == 1) return payload;
            if (opcode == 8) return {};
            if (opcode == 9) {  // ping: pong with the same payload
                std::string pong(1, static_cast<char>(0x8a));
                pong += static_cast<char>(0x80 | payload.size());
                const char mask[4] = {0, 0, 0, 0};
                pong.append(mask, 4);
                pong += payload;
                sendAll(pong);
            }
        }
    }

    int socket_ = -1;
    bool identified_ = false;
    int requests_ = 0;
};

}  // namespace fxtest
