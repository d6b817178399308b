// SPDX-License-Identifier: MIT
// The floor for reporting a library: what any reader of these tags must do
// per file, and no more. stat, open, fstat, one read of the head, one of the
// last 128 bytes, close; the frames' and the ID3v1 record's text put out
// through a Windows-1250 table as UTF-8, in 64 KiB writes. No report
// layout, no trims, no checks a real tool makes: a bound from below.
// Usage: floor FILE...
#define _GNU_SOURCE  // memmem
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHead = 8192, kRecord = 128, kOut = 64 * 1024 };

static char out[kOut];
static size_t used;

static void flush(void) {
  size_t done = 0;
  while (done < used) {
    const ssize_t n = write(STDOUT_FILENO, out + done, used - done);
    if (n <= 0) _exit(1);
    done += (size_t)n;
  }
  used = 0;
}

// Windows-1250 bytes from 0x80 on, as UTF-8 of at most three bytes.
static const unsigned short kHigh[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// A field's bytes as one line; room for the worst case is made first.
static void put(const unsigned char* s, size_t n) {
  if (used + 3 * n + 1 > kOut) flush();
  if (3 * n + 1 > kOut) n = (kOut - 1) / 3;
  for (size_t i = 0; i < n; ++i) {
    const unsigned c = s[i];
    if (c < 0x80) {
      out[used++] = (char)c;
    } else {
      const unsigned u = kHigh[c - 0x80];
      if (u < 0x800) {
        out[used++] = (char)(0xC0 | (u >> 6));
      } else {
        out[used++] = (char)(0xE0 | (u >> 12));
        out[used++] = (char)(0x80 | ((u >> 6) & 0x3F));
      }
      out[used++] = (char)(0x80 | (u & 0x3F));
    }
  }
  out[used++] = '\n';
}

static unsigned char head[kHead];
// The frames a report shows; the others are passed over.
static const char kShownIds[] = "TRCK TENC WXXX TCOP TOPE TCOM COMM TCON TYER TALB TPE1 TIT2";

static void report(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (fstat(fd, &st) != 0 || st.st_size < kRecord) {
    close(fd);
    return;
  }
  const ssize_t got = pread(fd, head, kHead, 0);
  unsigned char record[kRecord];
  const ssize_t tail = pread(fd, record, kRecord, st.st_size - kRecord);
  close(fd);
  put((const unsigned char*)path, strlen(path));
  if (got >= 10 && memcmp(head, "ID3", 3) == 0) {
    size_t at = 10;
    for (int i = 0; i < 12 && at + 11 <= (size_t)got; ++i) {
      const size_t size = (size_t)head[at + 6] << 8 | head[at + 7];
      const size_t body = size > 1 ? size - 1 : 0;
      const size_t shown = at + 11 + body <= (size_t)got ? body : (size_t)got - at - 11;
      if (memmem(kShownIds, sizeof kShownIds - 1, head + at, 4)) put(head + at + 11, shown);
      at += size > 1 ? 10 + size : 11;
    }
  }
  if (tail == kRecord && memcmp(record, "TAG", 3) == 0) {
    put(record + 3, 30);
    put(record + 33, 30);
    put(record + 63, 30);
    put(record + 93, 4);
    put(record + 97, 30);
  }
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) report(argv[i]);
  flush();
  return 0;
}
