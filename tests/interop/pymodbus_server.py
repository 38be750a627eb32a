"""A pymodbus server on 127.0.0.1 for the interoperability test: all four tables, with known
values (floats among them). Binds an ephemeral port and prints it on its first line."""
import asyncio
import logging
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer


def words(fmt, value):
    data = struct.pack(">" + fmt, value)
    return [int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data), 2)]


def main():
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    holding = [0] * 100
    holding[10:12] = words("f", 230.5)                      # f32 abcd
    holding[12:14] = list(reversed(words("f", -1.25)))      # f32 cdab
    holding[20:24] = words("d", 0.1)                        # f64 abcd
    holding[30:32] = words("i", -123456)                    # i32 abcd
    inputs = [0] * 100
    inputs[0:2] = words("f", 49.75)
    inputs[5] = 0x1A2B
    coils = [i % 3 == 0 for i in range(100)]
    discrete = [i % 2 == 1 for i in range(100)]
    store = ModbusSlaveContext(
        di=ModbusSequentialDataBlock(0, discrete),
        co=ModbusSequentialDataBlock(0, coils),
        hr=ModbusSequentialDataBlock(0, holding),
        ir=ModbusSequentialDataBlock(0, inputs),
        zero_mode=True)
    context = ModbusServerContext(slaves=store, single=True)


    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = ModbusTcpServer(context, address=("127.0.0.1", 0))
    task = loop.create_task(server.serve_forever())
    while server.server is None:
        loop.run_until_complete(asyncio.sleep(0.01))
    print(server.server.sockets[0].getsockname()[1], flush=True)
    # Ends when the test closes our standard input.
    loop.run_until_complete(loop.run_in_executor(None, sys.stdin.read))
    task.cancel()


if __name__ == "__main__":
    main()
