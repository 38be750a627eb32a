/*
 * Serves holding registers through libmodbus on connections that the loopback listener accepts.
 * Each accepted socket is handed to the libmodbus context. Each readable event receives one query,
 * waits the configured delay, then lets modbus_reply answer from the register mapping. Mutex_
 * guards that mapping between the test thread's reads and writes and the server thread's replies.
 */
#include "LibModbusServer.h"

#include <modbus.h>

#include <stdexcept>

namespace zq::test {

TLibModbusServer::TLibModbusServer(int registerCount, std::uint16_t port)
    : TLoopbackServer(port), RegisterCount_(registerCount) {
    // The context only frames and answers; the connection comes from the loopback listener.
    Context_ = modbus_new_tcp("127.0.0.1", Port());
    Mapping_ = modbus_mapping_new(0, 0, registerCount, 0);
    if (!Context_ || !Mapping_)
        throw std::runtime_error("libmodbus server: cannot create context or mapping");
    Start();
}

TLibModbusServer::~TLibModbusServer() {
    Stop();
    modbus_mapping_free(Mapping_);
    modbus_free(Context_);
}

void TLibModbusServer::SetRegister(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(Mutex_);
    Mapping_->tab_registers[address] = value;
}

std::uint16_t TLibModbusServer::Register(std::uint16_t address) const {
    std::lock_guard lock(Mutex_);
    return Mapping_->tab_registers[address];
}

void TLibModbusServer::OnAccepted(int client) {
    modbus_set_socket(Context_, client);
}

bool TLibModbusServer::OnReadable(int) {
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    const int size = modbus_receive(Context_, query);
    if (size < 0)
        return false;
    // A size of 0 sends no reply but keeps the connection open.
    if (size == 0)
        return true;
    // The delay is taken outside the lock, so SetRegister and Register do not wait for a delayed
    // reply.
    SleepUnlessStopped(DelayMs_);
    std::lock_guard lock(Mutex_);
    return modbus_reply(Context_, query, size, Mapping_) >= 0;
}

} // namespace zq::test
