#pragma once
#include "common/locator.h"
#include "platform/barcode_scanner.h"
#include "platform/haptic_feedback.h"
#include "platform/image_picker.h"

#include <memory>
#include <utility>
#include <vector>

// Stand-ins for the desktop's picker, scanner and pulse: they record what was asked and give canned answers.
struct RecordingImagePicker : ImagePicker {
    QCoro::Task<ImagePick> pickImage(ImageSource source, int imageQuality) override
    {
        asked.emplace_back(source, imageQuality);
        co_return answer;
    }
    std::vector<std::pair<ImageSource, int>> asked;
    ImagePick answer;
};

struct RecordingBarcodeScanner : BarcodeScanner {
    QCoro::Task<QString> scanBarcode() override
    {
        ++scans;
        co_return answer;
    }
    int scans = 0;
    QString answer;
};

struct RecordingHapticFeedback : HapticFeedback {
    void successPulse() override { ++pulses; }
    int pulses = 0;
};

// Puts a fresh recorder in the service registry in place of the desktop layer and returns it.
template <class Recorder, class Layer>
Recorder& installRecorder()
{
    auto recorder = std::make_shared<Recorder>();
    locator.replace<Layer>(recorder);
    return *recorder;
}
