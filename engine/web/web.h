#pragma once
// Web requests over http, https (libcurl's multi interface) and file:///, all polled once a frame
// on the main thread at the start of the frame: a frame never waits on the network. A finished
// request resumes the routines waiting for it in that frame's routine phase.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/web/image_decoding.h"
#include "engine/web/web_request.h"
#include "engine/web/web_settings.h"

namespace sky {

class Web : public EngineSystem {
public:
    explicit Web(Engine& engine);
    ~Web() override;

    // Starts a request. An address of another scheme is done at once with an error.
    std::shared_ptr<WebRequest> get(std::string url, WebAnswer kind);

    WebSettings& settings() { return settings_; }
    const WebSettings& settings() const { return settings_; }
    std::size_t in_flight() const { return transfers_.size() + files_.size() + decodes_.size(); }
    // Images are decoded away from the frame (ImageDecoding); tests choose the mode.
    void use_decoding(ImageDecoding::Mode mode);
    ImageDecoding::Mode decoding_mode() const { return decoding_->mode(); }

    // Moves every transfer on without blocking and finishes the ones that are done.
    void poll();
    void input_phase() override { poll(); }

    struct Transfer;

private:
    void finish(WebRequest& request);
    void fail(WebRequest& request, std::string why);
    void complete_file(const std::shared_ptr<WebRequest>& request);
    void poll_transfers();
    void complete_transfer(Transfer& transfer, int curl_code);
    void start_decode(const std::shared_ptr<WebRequest>& request, std::string name);
    void collect_decodes();
    // The browser's backend (web_fetch.cpp, with its own poll_transfers): its transfers live in
    // transfers_ too.
    void start_fetch(const std::shared_ptr<WebRequest>& request);

    Engine& engine_;
    WebSettings settings_;
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::shared_ptr<WebRequest>> files_;
    struct Decode {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<ImageDecodeJob> job;
        std::string name;
    };
    std::vector<Decode> decodes_;
    std::unique_ptr<ImageDecoding> decoding_ = std::make_unique<ImageDecoding>();
};

// The engine's web requests, added on first use.
Web& web(Engine& engine);

}  // namespace sky
