#pragma once
// Allocator settings for programs that render pages.

namespace corvane {

// Rendering allocates and frees blocks of megabytes page after page (decoded images, bitmaps,
// caches), and a toolkit's start touches megabytes of new heap. By default each block comes
// fresh from the kernel and is faulted in 4 KiB at a time, which on a virtual machine costs
// more than drawing a plain page. This keeps big blocks and freed
// memory on the heap for the next page, grows the heap in large steps and asks for 2 MiB pages
// for it. Sanitizer builds keep their own allocator.
void UseRenderingAllocator();

// Asks for 2 MiB pages for heap memory added since the last call; cheap when there is none.
void FollowHeapGrowth();

}  // namespace corvane
