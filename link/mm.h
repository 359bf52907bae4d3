// The link's message layer as the rest of the program calls it.
#pragma once

#include <cstdint>

void mm_init(void);
void mm_start(void);
void mm_enable(void);
// Queues action row `row` of sbus_tx_action_msgs; 1 when queued, 0 when refused.
int mm_send_action(int row);
