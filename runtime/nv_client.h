// The GUI runtime's client interface: the only calls the graphics task makes.
// Every call takes the connection id first; the one local connection is 0.
// Results are 0 for success and -1 for failure unless said otherwise.
#pragma once

#include <cstdint>

int _NvOpenConnection(const char* design_file, const char* runtime_file, int flags, int argc, char** argv);
int _NvEventId(int connection, const char* name);
int _NvSetCaching(int connection, int on);
int _NvSendEventById(int connection, int id, int value);
int _NvSendTextById(int connection, int id, const char* text);
int _NvFlush(int connection);

// The rest of the interface; the program does not call these.
int _NvConnect(const char* a, const char* b, int argc, char** argv);
int _NvOpenConnectionOpt(const char* design_file, const char* runtime_file, const char* options);
int _NvDisconnect(int connection);
int _NvDisconnectFull(int connection);
int _NvDisconnectDefault(void);
int _NvClose(void);
int _NvSendEvent(int connection, const char* name, int value);
int _NvSendText(int connection, const char* name, const char* text);
int _NvGetValue(int connection, const char* name, int* value);
int _NvSelectEvent(int connection, const char* name);
int _NvUnselectEvent(int connection, const char* name);
int _NvSelectAll(int connection);
int _NvUnselectAll(int connection);
int _NvIsSelected(int connection, const char* name);
int _NvQueuedCount(int connection);
int _NvPoll(int connection);
int _NvNextEvent(int connection, const char** name, int* value);
const char* _NvNextEventName(int connection, int* value);
int _NvCheckEvent(int connection, const char* name, int* value);
int _NvTakeValue(int connection, const char* name, int* value);
int _NvGetText(int connection, const char* name, char* buffer, int size);
int _NvGetTextReply(int connection, const char* name, const char* request, char* buffer, int size);
int _NvSetRetry(int connection, int n);
int _NvSetNoExit(int connection, int flag);

// Connection and update state.
extern int32_t _NvConnected;
extern int32_t _NvDebugLevel;
extern int32_t _NvNoConnectErrors;
extern void (*_NvCleanupFunc)(int);
extern int32_t _nuvraBreakLoop;
extern int32_t _nuvraAPICaching;
extern int32_t _nuvraAPINeedUpdate;
// Display updates the interface has run since start (for diagnostics).
extern int32_t _nuvraAPIUpdates;

void _NvCleanupDataStructs(int code);
int _NvLocalConnect(const char* a, const char* b, int argc, char** argv);
int _NvLocalGetValue(const char* name, int* value);
int _NvLocalDisconnect(int connection, int level);
void _NvReportEventId(int32_t id, int32_t value);
void _NvReportEvent(const char* name, int32_t value);
int _NvQueueEvent(const char* name, int32_t value);
