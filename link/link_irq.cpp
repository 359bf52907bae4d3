#include "link/link_irq.h"

#include "board/kern.h"

// Touched only while the mask is held, so by one context at a time.
static uint32_t link_irq_nesting;

void link_irq_mask(void) {
  kern::InterruptDisable();
  ++link_irq_nesting;
}

// The processor's mask does not nest: only the outermost release may enable.
void link_irq_release(void) {
  if (link_irq_nesting == 0) return;  // unbalanced release: never unmask someone else's section
  if (--link_irq_nesting == 0) kern::InterruptEnable();
}

uint32_t link_irq_depth(void) { return link_irq_nesting; }
