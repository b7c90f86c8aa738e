/* What a program sends the X server as pictures, for bench/window_cpu.sh: preloaded
 * (LD_PRELOAD) into the game or into lbreakout2, it counts the XShmPutImage and XPutImage calls,
 * their bytes (width x height x bytes per pixel) and the wall clock of the first one, into the
 * file named by X_PUT_COUNTER (three 64-bit counters, mapped shared, so the script reads them
 * while the program runs and a killed program loses nothing). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

struct Counters {
  uint64_t puts;
  uint64_t bytes;
  uint64_t firstEpochUs;
};

static struct Counters* counters;

static void Count(const XImage* image, unsigned int width, unsigned int height) {
  if (counters == NULL) {
    const char* path = getenv("X_PUT_COUNTER");
    if (path == NULL) return;
    const int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(struct Counters)) == 0) {
      void* p = mmap(NULL, sizeof(struct Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) counters = p;
    }
    close(fd);
    if (counters == NULL) return;
  }
  if (counters->puts == 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    counters->firstEpochUs = (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
  }
  counters->puts += 1;
  counters->bytes += (uint64_t)width * height * (uint64_t)((image->bits_per_pixel + 7) / 8);
}

Bool XShmPutImage(Display* d, Drawable w, GC gc, XImage* image, int sx, int sy, int dx, int dy,
                  unsigned int width, unsigned int height, Bool sendEvent) {
  static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                      unsigned int, Bool);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "XShmPutImage");
  Count(image, width, height);
  return real(d, w, gc, image, sx, sy, dx, dy, width, height, sendEvent);
}

int XPutImage(Display* d, Drawable w, GC gc, XImage* image, int sx, int sy, int dx, int dy,
              unsigned int width, unsigned int height) {
  static int (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                     unsigned int);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "XPutImage");
  Count(image, width, height);
  return real(d, w, gc, image, sx, sy, dx, dy, width, height);
}
