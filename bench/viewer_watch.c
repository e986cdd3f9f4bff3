/* viewer_watch: starts a viewer and reports, from the X server's own pixels, when its first
 * page appeared on screen, and optionally how it keeps up with a held key. Built and run by
 * bench/viewer.sh.
 *
 *   viewer_watch [--keys COUNT RATE KEYSYM] PROGRAM [ARGS...]
 *
 * Prints "ms RSS_KB" on standard output: milliseconds from the exec of PROGRAM to the first
 * screen on which the page looked as it does once the screen has settled, and the resident
 * memory of the program and its descendants at that point. The program is then ended.
 *
 * With --keys, once the first page has settled KEYSYM (e.g. Next) is pressed COUNT times, RATE
 * times a second, through XTest, as a held key repeats. Then three more numbers follow: ms from
 * the first press to the first screen that looks like the one that settles afterwards (found as
 * the first page is), the same from the last press (the lag), and how many distinct images of
 * the page area were on screen in between. VIEWER_WATCH_SNAPSHOT=FILE writes the settled screen
 * as a PPM, to see which page a viewer ended on. VIEWER_WATCH_STDERR=FILE keeps the program's
 * standard error in FILE, with the exec and the first page's screen added as lines
 * "viewer-watch-exec MS" and "viewer-watch-page MS" (CLOCK_MONOTONIC), for bench/startup.sh.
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
#include <X11/extensions/XTest.h>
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

enum { STEP = 4, SETTLE_MS = 1500, TIMEOUT_MS = 30000, KEYS_TIMEOUT_MS = 60000, MAX_FRAMES = 6000 };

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

/* The first of Frames[From..Count) on which nine in ten of the page's ink points on the last
 * frame already had their final value; -1 when there is no page on the last frame. */
static int FirstSettledLike(TFrame* Frames, int From, int Count) {
  const uint8_t* last = Frames[Count - 1].Grid;
  int x0, y0, x1, y1;
  const long ink = PageInk(last, &x0, &y0, &x1, &y1);
  if (ink == 0) return -1;
  for (int f = From; f < Count; ++f) {
    long same = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int i = y * gw + x;
        if (last[i] < 200 && abs((int)Frames[f].Grid[i] - (int)last[i]) <= 24) ++same;
      }
    if (same * 10 >= ink * 9) return f;
  }
  return -1;
}

static void WriteSnapshot(const char* Path, XImage* Image, int Width, int Height) {
  FILE* f = fopen(Path, "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const uint32_t p = XGetPixel(Image, x, y);
      const unsigned char rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
      fwrite(rgb, 1, 3, f);
    }
  fclose(f);
}

int main(int argc, char** argv) {
  int keys = 0;
  double rate = 0;
  KeySym keysym = NoSymbol;
  if (argc >= 5 && strcmp(argv[1], "--keys") == 0) {
    keys = atoi(argv[2]);
    rate = atof(argv[3]);
    keysym = XStringToKeysym(argv[4]);
    argv += 4;
    argc -= 4;
  }
  if (argc < 2 || (keys && (rate <= 0 || keysym == NoSymbol))) {
    fprintf(stderr, "usage: viewer_watch [--keys COUNT RATE KEYSYM] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  int xtest[4];
  if (!d || !XShmQueryExtension(d) ||
      (keys && !XTestQueryExtension(d, &xtest[0], &xtest[1], &xtest[2], &xtest[3]))) {
    fprintf(stderr, "viewer_watch: no X display with MIT-SHM%s\n", keys ? " and XTEST" : "");
    return 1;
  }
  const KeyCode keycode = keys ? XKeysymToKeycode(d, keysym) : 0;
  if (keys && keycode == 0) {
    fprintf(stderr, "viewer_watch: %s has no key on this keyboard\n", XKeysymToString(keysym));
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

  const char* errors = getenv("VIEWER_WATCH_STDERR");
  int errorFile = -1;
  if (errors && *errors) {
    errorFile = open(errors, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (errorFile < 0) {
      perror(errors);
      return 1;
    }
  }
  const double t0 = NowMs();
  if (errorFile >= 0) dprintf(errorFile, "viewer-watch-exec %.3f\n", t0);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(errorFile >= 0 ? errorFile : null, STDERR_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  /* Phase 0 waits for the first page; phase 1 presses the keys and waits for the screen to
   * settle again. */
  int phase = 0, pressed = 0, firstKeyFrame = 0;
  double firstKeyMs = 0, lastKeyMs = 0, limit = TIMEOUT_MS;
  double lastChange = t0;
  long rss = 0;
  int settled = 0;
  for (;;) {
    if (phase == 1 && pressed < keys && NowMs() - t0 >= firstKeyMs + pressed * 1000.0 / rate) {
      const double at = NowMs() - t0;
      XTestFakeKeyEvent(d, keycode, True, CurrentTime);
      XTestFakeKeyEvent(d, keycode, False, CurrentTime);
      XFlush(d);
      if (pressed == 0) firstKeyMs = at;
      lastKeyMs = at;
      ++pressed;
      /* Held keys: the screen only counts as settled after the last one. */
      lastChange = NowMs();
    }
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
    if (count > 1 && now - lastChange >= SETTLE_MS && (phase == 0 || pressed == keys)) {
      int x0, y0, x1, y1;
      /* A window still loading its document has settled too: wait on for a page. */
      if (PageInk(frames[count - 1].Grid, &x0, &y0, &x1, &y1)) {
        if (phase == 0) rss = TreeRss(child);
        if (phase == 1 || keys == 0) {
          settled = 1;
          break;
        }
        phase = 1;
        firstKeyFrame = count;
        firstKeyMs = now - t0;
        limit = firstKeyMs + 1000.0 * keys / rate + KEYS_TIMEOUT_MS;
        pressed = 0;
        continue;
      }
      lastChange = now;
    }
    if (now - t0 > limit) {
      fprintf(stderr, "viewer_watch: %s: the screen did not settle\n", argv[1]);
      break;
    }
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "viewer_watch: %s ended early\n", argv[1]);
      return 1;
    }
  }
  const char* snapshot = getenv("VIEWER_WATCH_SNAPSHOT");
  if (snapshot && *snapshot) WriteSnapshot(snapshot, image, width, height);
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  if (!settled || (keys && phase == 0)) {
    fprintf(stderr, "viewer_watch: %s: no page found on the settled screen (%d frames)\n", argv[1],
            count);
    return 1;
  }
  if (!keys) {
    const int first = FirstSettledLike(frames, 0, count);
    if (first < 0) return 1;
    if (errorFile >= 0) dprintf(errorFile, "viewer-watch-page %.3f\n", t0 + frames[first].Ms);
    printf("%.1f %ld\n", frames[first].Ms, rss);
    return 0;
  }
  const int first = FirstSettledLike(frames, 0, firstKeyFrame);
  const int arrived = FirstSettledLike(frames, firstKeyFrame, count);
  if (first < 0 || arrived < 0) {
    fprintf(stderr, "viewer_watch: %s: the page did not change after the keys\n", argv[1]);
    return 1;
  }
  /* Distinct images of the page area: partial paints count, changes outside it (a pane's
   * marks, a status bar) do not. */
  int x0, y0, x1, y1, images = 0;
  PageInk(frames[count - 1].Grid, &x0, &y0, &x1, &y1);
  for (int f = firstKeyFrame; f <= arrived; ++f) {
    const uint8_t* before = frames[f - 1].Grid;
    int differs = 0;
    for (int y = y0; y <= y1 && !differs; ++y)
      differs = memcmp(frames[f].Grid + y * gw + x0, before + y * gw + x0, x1 - x0 + 1) != 0;
    images += differs;
  }
  printf("%.1f %ld %.1f %.1f %d\n", frames[first].Ms, rss, frames[arrived].Ms - firstKeyMs,
         frames[arrived].Ms - lastKeyMs, images);
  return 0;
}
