#pragma once
// Both programs fill and drop lists of tens of thousands of rows again and
// again (a document's lines, a whole range of goods, a report). Memory that
// is handed back to the system after each one is faulted in anew, page by
// page, by the next: on a virtual machine that costs more than filling the
// rows. KeepFreedMemoryForReuse, called once at start-up, keeps freed memory
// in the process for the next list instead.
void KeepFreedMemoryForReuse();
