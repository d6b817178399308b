// SPDX-License-Identifier: MIT
// The least a tag reader can do: read the ID3v2 header and the ID3v1 record.
// vorlane-report is measured against this, built twice: with the C library
// alone and with the shared C++ runtime loaded as well.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  char header[10];
  char record[128];
  const bool ok = ::read(fd, header, sizeof header) == sizeof header &&
                  ::lseek(fd, -128, SEEK_END) >= 0 && ::read(fd, record, sizeof record) == sizeof record;
  ::close(fd);
  if (!ok) return 1;
  std::fwrite(record, 1, 3, stdout);
  std::fputc('\n', stdout);
  return 0;
}
