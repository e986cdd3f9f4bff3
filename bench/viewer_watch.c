/* viewer_watch: starts a viewer and reports, from the X server's own pixels, when its first
 * page appeared on screen. Built and run by bench/viewer.sh.
 *
 *   viewer_watch PROGRAM [ARGS...]
 *
 * Prints "ms RSS_KB" on standard output: milliseconds from the exec of PROGRAM to the first
 * screen on which the page looked as it does once the screen has settled, and the resident
 * memory of the program and its descendants at that point. The program is then ended.
 *
 * How the page is found: the root window is read with MIT-SHM as fast as the server answers, and
 * each distinct screen is kept as a luminance grid (every fourth pixel). When nothing has changed
 * for SETTLE_MS and a page is shown, that screen is taken as the final one: its largest white
 * area (the paper) bounds the page, and the non-white grid points inside it are the page's ink.
 * The first page appeared on the first screen where nine in ten of those ink points already had
 * their final value. A blank placeholder page or the viewer's chrome alone does not pass, drawn
 * text does. The desktop is painted blue first, which is neither paper nor ink.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { STEP = 4, SETTLE_MS = 1500, TIMEOUT_MS = 30000, MAX_FRAMES = 4000 };

typedef struct {
  double Ms;
  uint8_t* Grid;
} TFrame;

static int gw, gh;

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void ToGrid(XImage* Image, uint8_t* Grid) {
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      const uint32_t p = XGetPixel(Image, x * STEP, y * STEP);
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      Grid[y * gw + x] = (uint8_t)((r * 77 + g * 150 + b * 29) >> 8);
    }
}

/* Resident kilobytes of Pid and every process below it. */
static long TreeRss(pid_t Pid) {
  long total = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  struct dirent* e;
  while ((e = readdir(proc))) {
    const pid_t p = (pid_t)atoi(e->d_name);
    if (p <= 0) continue;
    /* Walk up from p; count it when Pid is on the way. */
    pid_t q = p;
    int below = 0;
    for (int depth = 0; depth < 64 && q > 1; ++depth) {
      if (q == Pid) {
        below = 1;
        break;
      }
      char path[64], buf[512];
      snprintf(path, sizeof path, "/proc/%d/stat", q);
      FILE* f = fopen(path, "r");
      if (!f) break;
      const size_t n = fread(buf, 1, sizeof buf - 1, f);
      fclose(f);
      buf[n] = 0;
      const char* close = strrchr(buf, ')');
      int parent = 0;
      if (!close || sscanf(close + 2, "%*c %d", &parent) != 1) break;
      q = parent;
    }
    if (!below) continue;
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", p);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    while (fgets(line, sizeof line, f))
      if (strncmp(line, "VmRSS:", 6) == 0) total += atol(line + 6);
    fclose(f);
  }
  closedir(proc);
  return total;
}

/* Bounding box of the largest 4-connected area of white grid points. */
static void PaperBox(const uint8_t* Grid, int* X0, int* Y0, int* X1, int* Y1) {
  int* stack = malloc(sizeof(int) * gw * gh);
  uint8_t* seen = calloc((size_t)gw * gh, 1);
  long best = 0;
  *X0 = *Y0 = 0;
  *X1 = *Y1 = -1;
  for (int start = 0; start < gw * gh; ++start) {
    if (seen[start] || Grid[start] < 245) continue;
    int top = 0, x0 = gw, y0 = gh, x1 = -1, y1 = -1;
    long count = 0;
    stack[top++] = start;
    seen[start] = 1;
    while (top) {
      const int i = stack[--top], x = i % gw, y = i / gw;
      ++count;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
      const int next[4] = {x > 0 ? i - 1 : -1, x + 1 < gw ? i + 1 : -1, y > 0 ? i - gw : -1,
                           y + 1 < gh ? i + gw : -1};
      for (int k = 0; k < 4; ++k)
        if (next[k] >= 0 && !seen[next[k]] && Grid[next[k]] >= 245) {
          seen[next[k]] = 1;
          stack[top++] = next[k];
        }
    }
    if (count > best) {
      best = count;
      *X0 = x0, *Y0 = y0, *X1 = x1, *Y1 = y1;
    }
  }
  free(stack);
  free(seen);
}

/* Ink points of the page on Grid and its box; 0 when the screen shows no page yet. */
static long PageInk(const uint8_t* Grid, int* X0, int* Y0, int* X1, int* Y1) {
  PaperBox(Grid, X0, Y0, X1, Y1);
  long ink = 0;
  for (int y = *Y0; y <= *Y1; ++y)
    for (int x = *X0; x <= *X1; ++x) ink += Grid[y * gw + x] < 200;
  return ink < 20 ? 0 : ink;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: viewer_watch PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d || !XShmQueryExtension(d)) {
    fprintf(stderr, "viewer_watch: no X display with MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
  gw = width / STEP;
  gh = height / STEP;
  XShmSegmentInfo shm;
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                  NULL, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  XShmAttach(d, &shm);
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, NULL);

  static TFrame frames[MAX_FRAMES];
  int count = 0;
  const size_t gridBytes = (size_t)gw * gh;
  uint8_t* current = malloc(gridBytes);

  /* A blue desktop: unlike black or white it is neither ink nor paper. */
  XSetWindowBackground(d, root, 0x2050A0);
  XClearWindow(d, root);
  XSync(d, False);
  /* The last run's windows may still be going: start on an empty screen. */
  for (int tries = 0; tries < 500; ++tries) {
    XShmGetImage(d, root, image, 0, 0, AllPlanes);
    ToGrid(image, current);
    size_t other = 0;
    for (size_t i = 0; i < gridBytes; ++i) other += current[i] != current[0];
    if (other == 0) break;
    usleep(10000);
  }

  const double t0 = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double lastChange = t0;
  long rss = 0;
  for (;;) {
    const double at = NowMs();
    XShmGetImage(d, root, image, 0, 0, AllPlanes);
    ToGrid(image, current);
    if (count == 0 || memcmp(current, frames[count - 1].Grid, gridBytes) != 0) {
      if (count == MAX_FRAMES) break;
      frames[count].Ms = at - t0;
      frames[count].Grid = malloc(gridBytes);
      memcpy(frames[count].Grid, current, gridBytes);
      ++count;
      lastChange = at;
    }
    const double now = NowMs();
    if (count > 1 && now - lastChange >= SETTLE_MS) {
      int x0, y0, x1, y1;
      /* A window still loading its document has settled too: wait on for a page. */
      if (PageInk(frames[count - 1].Grid, &x0, &y0, &x1, &y1)) {
        rss = TreeRss(child);
        break;
      }
      lastChange = now;
    }
    if (now - t0 > TIMEOUT_MS) {
      fprintf(stderr, "viewer_watch: %s: the screen did not settle\n", argv[1]);
      break;
    }
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "viewer_watch: %s ended early\n", argv[1]);
      return 1;
    }
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);

  const uint8_t* last = frames[count - 1].Grid;
  int x0, y0, x1, y1;
  const long ink = PageInk(last, &x0, &y0, &x1, &y1);
  if (ink == 0) {
    fprintf(stderr, "viewer_watch: %s: no page found on the settled screen (%d frames)\n", argv[1],
            count);
    return 1;
  }
  for (int f = 0; f < count; ++f) {
    long same = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int i = y * gw + x;
        if (last[i] < 200 && abs((int)frames[f].Grid[i] - (int)last[i]) <= 24) ++same;
      }
    if (same * 10 >= ink * 9) {
      printf("%.1f %ld\n", frames[f].Ms, rss);
      return 0;
    }
  }
  return 1;
}
