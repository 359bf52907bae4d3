// The OS abstraction library the program imports: tasks, message queues,
// task events, timers and mutexes. Handles are 32-bit; OS_INVALID_HANDLE marks
// none. On the simulated board it is served by the board's scheduler.
#pragma once

#include <cstdint>

using OsHandle = uint32_t;
constexpr OsHandle OS_INVALID_HANDLE = 0xFFFF;
constexpr int OS_SUCCESS = 1;

// Task events returned by os_event_wait.
constexpr uint32_t OS_EVENT_MESSAGE = 1;
constexpr uint32_t OS_EVENT_TIMER = 2;

using OsHook = void (*)(void);
using OsTaskEntry = void (*)(void);

int os_init(const char* name, OsHook hook, uint32_t tasks, const uint32_t* config, uint32_t a, uint32_t b);
// Runs the tasks; returns only when the board stops.
int os_start(void);

// stack_words is the first argument the program passes (0x7FFF or 0xFFFF); the
// second is the task's priority.
OsHandle os_task_create(uint32_t stack_words, uint32_t priority, OsTaskEntry entry, uint32_t flags);
int os_task_start(OsHandle task);
// Blocks until the task has messages or its timer expired; returns the event.
uint32_t os_event_wait(OsHandle task);

OsHandle os_message_queue_create(const char* name, OsHandle task, uint32_t count, uint32_t words);
// Copies one message; 0 when the queue is full or the handle invalid.
int os_message_queue_send(OsHandle queue, const uint32_t* message);
// 1 when a message was taken (oldest first), 0 when the queue was empty.
int os_message_queue_get(OsHandle queue, uint32_t* message);

OsHandle os_timer_create(OsHandle task);
int os_timer_start_periodic(OsHandle timer, uint32_t period_ticks, uint32_t event);
int os_timer_start_one_shot(OsHandle timer, uint32_t ticks, uint32_t event);
int os_timer_cancel(OsHandle timer);
uint32_t os_get_system_tick_frequency(void);

OsHandle os_mutex_create(void);
int os_mutex_delete(OsHandle mutex);
int os_mutex_lock(OsHandle mutex);
int os_mutex_unlock(OsHandle mutex);
