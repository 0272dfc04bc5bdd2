/*
 * Encodes one channel of samples to Ogg Vorbis and puts the finished file in place in a single
 * step. Samples pass through the encoder in chunks: analysis makes blocks, blocks become packets,
 * and packets are gathered into pages that go to a temporary file. The three header packets must
 * come first and the end mark last. The temporary file takes the final name only after it has
 * closed without error.
 */
#include "tools/sfxgen/OggWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

#include "tools/sfxgen/WavWriter.h"

namespace gemhop::tools {

namespace {

constexpr int kSerial = 0x47656d68;
constexpr size_t kChunk = 4096;

// Owns the encoder's state for one file.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once dsp, block and stream are initialised; before that only info and comment may be
    // cleared.
    bool started = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (started) {
            // Cleared in reverse order of setup, as the block refers to dsp and dsp to info.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

void put(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

void OggWriter::write(const std::filesystem::path& path, const std::vector<float>& samples,
                      int sampleRate) {
    Encoder e;
    // Fails for a rate the encoder has no mode for, before any folder or file is made.
    if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, kQuality) != 0)
        throw std::runtime_error(path.string() + ": cannot encode Ogg Vorbis at " +
                                 std::to_string(sampleRate) + " samples a second");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, kSerial);
    e.started = true;

    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temp = path;
    // Beside the target, so the rename stays within one folder.
    temp += ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path.string() + ": cannot write the sound");

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) put(out, page);  // audio starts a page

    // Takes out everything the encoder has ready. It must run after each vorbis_analysis_wrote;
    // pageout gives a page only when enough data has gathered, so the rest waits for a later call.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) put(out, page);
            }
        }
    };
    // 10000 samples go in as 4096, 4096 and 1808.
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        const size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            buffer[0][i] = static_cast<float>(WavWriter::limit(samples[at + i]));
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        drain();
    }
    // Zero samples tell the encoder to finish, which releases its last blocks and marks the final
    // packet.
    vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&e.stream, &page) != 0) put(out, page);

    // Closing writes what is still buffered, so the test below also catches a disk that fills at
    // the end.
    out.close();
    if (!out) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error(path.string() + ": cannot write the sound");
    }
    std::filesystem::rename(temp, path);
}

}  // namespace gemhop::tools
