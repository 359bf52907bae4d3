// The processor-wide interrupt mask as both link layers take it.
//
// The message layer and the word driver call into each other inside masked
// sections, so they share one nesting count: only the outermost release lets
// interrupts in again.
#pragma once

#include <cstdint>

void link_irq_mask(void);
void link_irq_release(void);
// Masked sections open right now (0 outside any); for tests.
uint32_t link_irq_depth(void);
