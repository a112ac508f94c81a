// The ESC/POS job the Linux build of the printer program wrote for a ticket
// (tools/check-windows.sh names it in VANTORIA_LINUX_ESCPOS_JOB) comes out of
// the Windows spooler byte for byte, built again here by the same job builder.

#include "escpos_job.hpp"
#include "file_port_printers.hpp"
#include "raster_job_reader.hpp"
#include "spooler_queue.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

TEST(LinuxJob, IsBuiltAlikeAndSpooledByteForByte) {
    const char* job_file = std::getenv("VANTORIA_LINUX_ESCPOS_JOB");
    ASSERT_NE(job_file, nullptr) << "VANTORIA_LINUX_ESCPOS_JOB names no job";
    std::ifstream in(job_file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << job_file;
    const std::string linux_job(std::istreambuf_iterator<char>(in), {});
    const std::optional<printer_test::RasterJob> raster = printer_test::read_raster_job(linux_job);
    ASSERT_TRUE(raster) << job_file << " is not a raster job";
    ASSERT_GT(raster->bitmap.height, 0);
    const bool cut = raster->ending == std::string("\x1d\x56\x42\x00", 4);

    const std::string windows_job = printer::escpos_raster_job(raster->bitmap, cut);
    EXPECT_EQ(windows_job, linux_job);

    printer_test::FilePortPrinters printers;
    printers.add(L"Linux job");
    printer::send_raw_document(L"Linux job", L"Ticket 4711023", windows_job);
    EXPECT_EQ(printers.take_printed(L"Linux job"), linux_job);
}
