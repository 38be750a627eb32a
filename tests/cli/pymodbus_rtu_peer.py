#!/usr/bin/env python3
"""pymodbus as an independent peer speaking Modbus RTU over TCP, for the interoperability tests.

  pymodbus_rtu_peer.py check                   exits 0 when pymodbus can be imported
  pymodbus_rtu_peer.py serve UNIT              a server on 127.0.0.1 (a free port): prints
                                               "PORT n", serves until stopped or 60 s pass
  pymodbus_rtu_peer.py client PORT UNIT        writes 4660 to register 10 (function 6), 1 and 2
                                               to 11..12 (function 16), reads 10..12 back and
                                               prints "REGISTERS a,b,c"; exit 1 on any failure
"""
import asyncio
import sys

TIME_LIMIT_S = 60


def check():
    import pymodbus  # noqa: F401
    return 0


async def serve(unit):
    from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
    from pymodbus.framer.rtu_framer import ModbusRtuFramer
    from pymodbus.server.async_io import ModbusTcpServer

    store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 200), zero_mode=True)
    context = ModbusServerContext(slaves={unit: store}, single=False)
    server = ModbusTcpServer(context, framer=ModbusRtuFramer, address=("127.0.0.1", 0))
    task = asyncio.ensure_future(server.serve_forever())
    await asyncio.wait_for(server.serving, 10)
    print("PORT", server.server.sockets[0].getsockname()[1], flush=True)
    await asyncio.wait([task], timeout=TIME_LIMIT_S)
    await server.shutdown()
    return 0


def client(port, unit):
    from pymodbus.client import ModbusTcpClient
    from pymodbus.framer.rtu_framer import ModbusRtuFramer

    c = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusRtuFramer, timeout=3, retries=0)
    if not c.connect():
        print("cannot connect", file=sys.stderr)
        return 1
    try:
        for reply in (c.write_register(10, 4660, slave=unit), c.write_registers(11, [1, 2], slave=unit)):
            if reply.isError():
                print("write failed:", reply, file=sys.stderr)
                return 1
        reply = c.read_holding_registers(10, 3, slave=unit)
        if reply.isError():
            print("read failed:", reply, file=sys.stderr)
            return 1
        print("REGISTERS " + ",".join(str(v) for v in reply.registers), flush=True)
        return 0
    finally:
        c.close()


def main(argv):
    try:
        if argv[1] == "check":
            return check()
        if argv[1] == "serve":
            return asyncio.run(serve(int(argv[2])))
        if argv[1] == "client":
            return client(int(argv[2]), int(argv[3]))
    except ImportError as error:
        print("pymodbus missing:", error, file=sys.stderr)
        return 2
    print(__doc__, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
