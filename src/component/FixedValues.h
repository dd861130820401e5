#pragma once
#include <QString>

// The application's places under the user documents folder.
class FixedValues
{
public:
    static constexpr const char *IMAGE_SAVE_DIRECTORY_PATH = "/DCIM/Sorvane/";
    static constexpr const char *DATA_SAVE_DIRECTORY_PATH
        = "/Android/data/com.velinhart.zevu.SorvaneAndroid/files/";

    // Each returns its folder (ending in "/"), creating it and its parents when missing.
    static QString androidImageSaveDirectory();
    static QString androidDataSaveDirectory();
};
