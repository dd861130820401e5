#pragma once
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <QVector>
#include <optional>

// The camera's status as the getEvent answers report it, slot by slot. Later answers
// merge in: null slots keep what earlier answers said, and the list never shrinks.
// What is kept is bounded: an answer beyond the limits below, or one that would make the
// status keep more than MAX_RETAINED_BYTES, is refused whole, so a peer cannot grow the
// status from answer to answer. Kept values are copies that share nothing with their
// answer, so that the bound holds for the memory as well.
class DeviceStatus
{
public:
    static constexpr const char *CAMERA_STATUS_IDLE = "IDLE";
    static constexpr const char *SHOOT_MODE_STILL = "still";
    static constexpr const char *EXPOSURE_MODE_PROGRAM_AUTO = "Program Auto";

    // A camera reports a few dozen slots of small objects; these sit far above that.
    static constexpr int MAX_SLOT_COUNT = 256;
    // Per slot value: characters of its texts and names plus one per element.
    static constexpr qsizetype MAX_VALUE_SIZE = 64 * 1024;
    // Elements of any one list, members of any one object.
    static constexpr qsizetype MAX_ITEM_COUNT = 1024;
    // Nesting of lists and objects inside a slot value.
    static constexpr int MAX_VALUE_DEPTH = 16;
    // All kept values together, as retainedBytes() counts them. A camera's status comes
    // to some 10 KB.
    static constexpr qsizetype MAX_RETAINED_BYTES = 2 * 1024 * 1024;

    explicit DeviceStatus(const QJsonArray &result = QJsonArray());
    // Whether an answer's result lies inside the limits, as the first answer of a status;
    // one that does not is a failed answer.
    static bool accepts(const QJsonArray &result);
    // Merges `result`; false (and nothing merged) when it is not accepted.
    bool updateValues(const QJsonArray &result);

    bool isApiAvailable(const QString &name) const;
    QStringList availableApiList() const { return m_availableApis; }
    int slotCount() const { return m_slots.size(); }
    std::optional<QJsonValue> slot(int index) const;
    // What the kept values take, estimated from above: two bytes per character of their
    // texts and names, 16 per value, element and member.
    qsizetype retainedBytes() const { return m_retainedBytes; }

    std::optional<QString> cameraStatus() const;
    std::optional<QString> zoomPosition() const;
    std::optional<QString> liveviewStatus() const;
    std::optional<QString> currentExposureMode() const;
    std::optional<QString> exposureModeCandidates() const;
    std::optional<QString> currentShootMode() const;
    std::optional<QString> shootModeCandidates() const;
    std::optional<QString> currentExposureCompensation() const;
    std::optional<QString> maxExposureCompensation() const;
    std::optional<QString> minExposureCompensation() const;
    std::optional<QString> stepIndexOfExposureCompensation() const;
    std::optional<QString> currentIsoSpeedRate() const;
    std::optional<QString> isoSpeedRateCandidates() const;
    std::optional<QString> currentWhiteBalanceMode() const;

    // Text form of a status value: texts as they are, numbers in shortest decimal form,
    // bools as true/false, lists joined by commas; nullopt for null, objects and undefined.
    static std::optional<QString> toText(const QJsonValue &value);
    // A number as the camera writes it: whole values without a fraction; "0" for what
    // JSON cannot hold.
    static QString numberText(double value);

private:
    std::optional<QString> member(int slot, const char *name) const;
    void readAvailableApis();

    QVector<std::optional<QJsonValue>> m_slots;
    QVector<qsizetype> m_slotBytes; // retained bytes of each slot's value
    qsizetype m_retainedBytes = 0;
    QStringList m_availableApis;
};
