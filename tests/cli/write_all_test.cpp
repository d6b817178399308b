// SPDX-License-Identifier: MIT
#include "cli/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace vorlane {
namespace {

// A small non-blocking pipe read a little at a time is full again and
// again: every byte of every piece still arrives, in order, and empty pieces
// are passed over.
TEST(WriteAllTest, EveryByteThroughAFullNonBlockingPipe) {
  std::vector<std::string> texts;
  for (std::size_t size : {0, 1, 100000, 0, 4096, 3, 200000, 0}) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (texts.size() + i) % 26);
    texts.push_back(text);
  }
  std::vector<iovec> pieces;
  std::string want;
  for (std::string& text : texts) {
    pieces.push_back({.iov_base = text.data(), .iov_len = text.size()});
    want += text;
  }
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string got;
  std::thread reader([&] {
    char chunk[1000];
    ssize_t n = 0;
    while ((n = ::read(ends[0], chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<std::size_t>(n));
  });
  EXPECT_EQ(WriteAll(ends[1], pieces), 0);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

// What fails is said by its errno, and nothing is retried for ever.
TEST(WriteAllTest, SaysWhyItFails) {
  const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int closed = ::dup(full);
  ::close(closed);
  const std::string text(100000, 'x');
  EXPECT_EQ(WriteAll(full, text), ENOSPC);
  EXPECT_EQ(WriteAll(ends[1], text), EPIPE);
  EXPECT_EQ(WriteAll(closed, text), EBADF);
  EXPECT_EQ(WriteAll(closed, ""), 0) << "nothing to write is no write";
  ::close(full);
  ::close(ends[1]);
  std::signal(SIGPIPE, old_handler);
}

}  // namespace
}  // namespace vorlane
