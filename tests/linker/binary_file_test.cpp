// The linker's output file: bytes held in its buffer, rewrites below and
// inside it, and outputs that take bytes in order only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linker/binary_file.h"
#include "linker/linker_test_support.h"

namespace torbind_test {
namespace {

class BinaryFileTest : public LinkerTest {};

Bytes pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 9));
  return b;
}

TEST_F(BinaryFileTest, RewritesLandWhereverTheBytesAre) {
  const std::int64_t buf = static_cast<std::int64_t>(torbind::BinaryFile::kOutputBufferSize);
  torbind::BinaryFile f;
  ASSERT_TRUE(f.create_output("out.bin"));
  Bytes model;
  // Many small appends, so that the buffer goes out more than once in between.
  for (std::size_t i = 0; model.size() < 2 * static_cast<std::size_t>(buf) + 777; ++i) {
    const Bytes part = pattern(1 + i % 1500, static_cast<std::uint8_t>(i));
    f.append(part.data(), part.size());
    model.insert(model.end(), part.begin(), part.end());
  }
  f.append_zeros(5);
  model.insert(model.end(), 5, 0);
  EXPECT_LE(f.output_writes(), 2u) << "appends go out in whole buffers";
  struct Case {
    std::int64_t pos;
    std::size_t n;
  };
  const std::int64_t size = static_cast<std::int64_t>(model.size());
  const Case cases[] = {
      {0, 128},           // long gone to the system, as the header at the end of a link
      {buf - 10, 40},     // across two blocks already written
      {2 * buf - 6, 20},  // half written, half still in the buffer
      {size - 9, 9},      // in the buffer, up to the end
  };
  for (const Case& c : cases) {
    const Bytes part = pattern(c.n, static_cast<std::uint8_t>(0xA0 + c.pos));
    f.write_at(c.pos, part.data(), part.size());
    std::copy(part.begin(), part.end(), model.begin() + c.pos);
  }
  EXPECT_FALSE(f.write_failed());
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(read("out.bin"), model);
}

TEST_F(BinaryFileTest, RewritesOutsideTheFileFailAndTouchNothing) {
  const Bytes part = pattern(300, 1);
  struct Case {
    std::int64_t pos;
    std::size_t n;
  };
  const Case cases[] = {{299, 2}, {300, 1}, {-1, 2}};
  for (const Case& c : cases) {
    torbind::BinaryFile f;
    ASSERT_TRUE(f.create_output("out.bin"));
    f.append(part.data(), part.size());
    f.write_at(c.pos, part.data() + 100, c.n);
    EXPECT_TRUE(f.write_failed()) << c.pos;
    f.write_at(0, part.data() + 100, 10);  // still done: the failure is only remembered
    ASSERT_TRUE(f.commit());
    Bytes model = part;
    std::copy(part.begin() + 100, part.begin() + 110, model.begin());
    EXPECT_EQ(read("out.bin"), model) << c.pos;
  }
}

TEST_F(BinaryFileTest, AnOutputWrittenInPlaceKeepsItsBytesWithoutACommit) {
  // A file with a second link is written in place; a run that ends without
  // putting its output in place (a write failed) leaves what it wrote there,
  // and a replaced file stays as it was.
  write("linked.bin", Bytes{9, 9, 9});
  ASSERT_EQ(link("linked.bin", "other-name.bin"), 0);
  write("replaced.bin", Bytes{9, 9, 9});
  const Bytes part = pattern(1000, 3);
  for (const char* name : {"linked.bin", "replaced.bin"}) {
    torbind::BinaryFile f;
    ASSERT_TRUE(f.create_output(name));
    f.append(part.data(), part.size());
    if (std::string(name) == "replaced.bin") {
      ASSERT_TRUE(f.commit(false));
    }
  }
  EXPECT_EQ(read("linked.bin"), part);
  EXPECT_EQ(read("replaced.bin"), (Bytes{9, 9, 9}));
}

TEST_F(BinaryFileTest, AnOutputThatTakesBytesInOrderOnlyGetsTheAppendsAndRefusesRewrites) {
  // A FIFO, written in place: the appends reach it in order, a rewrite fails
  // as seeking a stream on it would, and the bytes already there stay.
  ASSERT_EQ(mkfifo("pipe.bin", 0600), 0);
  const int reader = open("pipe.bin", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  torbind::BinaryFile f;
  ASSERT_TRUE(f.create_output("pipe.bin"));
  const Bytes part = pattern(3000, 7);
  f.append(part.data(), 1000);
  f.write_at(0, part.data() + 2000, 4);
  EXPECT_TRUE(f.write_failed());
  f.append(part.data() + 1000, 2000);
  ASSERT_TRUE(f.commit());
  Bytes got(4000);
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_EQ(n, 3000);
  got.resize(3000);
  EXPECT_EQ(got, part);
}

}  // namespace
}  // namespace torbind_test
