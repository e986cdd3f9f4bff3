#pragma once
// Allocator settings for rendering many pages in one process.

namespace corvane::cli {

// glibc reads its allocator settings only when a program starts. Rendering allocates and frees
// blocks of megabytes page after page (decoded images, bitmaps, caches); by default each comes
// fresh from the kernel and is faulted in 4 KiB at a time. With huge pages and freed blocks kept
// for the next page, rendering runs 5 to 15 % faster, so the program starts itself once more
// with those settings. Settings the user gave (GLIBC_TUNABLES) are left alone; when the restart
// fails, the program carries on as it is.
void RestartWithRenderingAllocator(char** Argv);

}  // namespace corvane::cli
