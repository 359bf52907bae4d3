// The GUI runtime's client interface: the only calls the graphics task makes.
// Every call takes the connection id first; the one local connection is 0.
#pragma once

#include <cstdint>

int _NvOpenConnection(const char* design_file, const char* runtime_file, int flags, int argc, char** argv);
int _NvEventId(int connection, const char* name);
int _NvSetCaching(int connection, int on);
int _NvSendEventById(int connection, int id, int value);
int _NvSendTextById(int connection, int id, const char* text);
int _NvFlush(int connection);
