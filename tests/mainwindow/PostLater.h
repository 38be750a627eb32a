#pragma once
// Posts a call to the event loop from another thread after a while, as the window system posts
// the user's input: it reaches the program also while the program sleeps in a wait that leaves
// timers for later.

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <functional>
#include <thread>

namespace zq::test {

class TPostLater {
public:
    TPostLater(int ms, std::function<void()> call)
        : FThread([ms, call = std::move(call)] {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::QueuedConnection);
          }) {}
    ~TPostLater() { FThread.join(); }
    TPostLater(const TPostLater&) = delete;
    TPostLater& operator=(const TPostLater&) = delete;

private:
    std::thread FThread;
};

} // namespace zq::test
