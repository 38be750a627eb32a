#pragma once
// The common part of the test servers: a listening socket on 127.0.0.1 with an ephemeral port,
// and a loop on a background thread (tests only) that accepts one connection at a time (a new
// one replaces the old) and hands readable data to the derived server.
//
// A derived class calls Start() at the end of its constructor and Stop() at the start of its
// destructor, so the loop never sees a half-built or half-destroyed object.

#include <atomic>
#include <cstdint>
#include <thread>

namespace zq::test {

class TLoopbackServer {
public:
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    std::uint16_t Port() const { return Port_; }

    // Like a converter that serves one client at a time: while a connection is
    // open, a new one is accepted and closed at once (counted by Refused)
    // instead of replacing it.
    void SetRefuseWhileOpen(bool refuse) { RefuseWhileOpen_ = refuse; }
    int Refused() const { return Refused_; }

protected:
    // port 0: an ephemeral one; another: that port again, as a server that comes back after it
    // went away.
    explicit TLoopbackServer(std::uint16_t port = 0);
    virtual ~TLoopbackServer();

    void Start();
    void Stop();
    bool Stopping() const { return Stop_; }
    // Sleeps ms, waking early when the server stops.
    void SleepUnlessStopped(int ms) const;

    virtual void OnAccepted(int client) { (void)client; }
    // The connection has data (or an end). Return false to close it.
    virtual bool OnReadable(int client) = 0;
    virtual void OnClosed() {}

private:
    void Loop();

    int Listener_ = -1;
    std::uint16_t Port_ = 0;
    std::atomic<bool> Stop_{false};
    std::atomic<bool> RefuseWhileOpen_{false};
    std::atomic<int> Refused_{0};
    std::thread Thread_;
};

} // namespace zq::test
