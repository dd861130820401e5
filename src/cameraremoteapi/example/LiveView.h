#pragma once
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class LiveViewDisplayItem;

// The live view panel behind the shooting screens: holds the live view display, keeps
// it sized to the panel and turns it in steps of 90 degrees about its centre, so the
// turned display always covers the panel exactly. The rotation lives in the display
// (0, 90, 180, -90) and survives stops and restarts of the live view.
class LiveView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int displayRotation READ displayRotation NOTIFY displayRotationChanged)
    Q_PROPERTY(bool gridON READ gridON NOTIFY gridONChanged)
    // The exposure aids chosen (they last for the run, not stored), and whether the
    // current screen shows them at all.
    Q_PROPERTY(bool histogramOn READ histogramOn NOTIFY exposureAidsChanged)
    Q_PROPERTY(bool clippingOn READ clippingOn NOTIFY exposureAidsChanged)
    Q_PROPERTY(bool peakingOn READ peakingOn NOTIFY exposureAidsChanged)
    Q_PROPERTY(bool exposureAidsAllowed READ exposureAidsAllowed NOTIFY exposureAidsChanged)
    Q_PROPERTY(bool exposureAidsSwitchShown READ exposureAidsSwitchShown NOTIFY exposureAidsChanged)
public:
    static constexpr const char *ROTATION_NORMAL = "ROTATION_NORMAL";
    static constexpr const char *ROTATION_RIGHT = "ROTATION_RIGHT";
    static constexpr const char *ROTATION_UPSIDE_DOWN = "ROTATION_UPSIDE_DOWN";
    static constexpr const char *ROTATION_LEFT = "ROTATION_LEFT";

    explicit LiveView(QQuickItem *parent = nullptr);
    ~LiveView() override;

    Q_INVOKABLE void startLiveView(Device *device);
    Q_INVOKABLE void forceStop();
    Q_INVOKABLE void rotateClockWise();
    Q_INVOKABLE void rotateToNormal();
    Q_INVOKABLE void setLiveViewScaleModeToLetterBox();
    Q_INVOKABLE void setLiveViewScaleModeToZoom();
    Q_INVOKABLE void showOrHideGrid();
    Q_INVOKABLE void hideGrid();
    Q_INVOKABLE void showOrHideHistogram();
    Q_INVOKABLE void showOrHideClipping();
    Q_INVOKABLE void showOrHidePeaking();
    // The display's frame buffer: the newest complete JPEG (copy it to keep it).
    const QByteArray &getJpegByteArray() { return m_liveViewDisplay.getJpegByteArray(); }

    int displayRotation() const;
    bool gridON() const { return m_liveViewDisplay.gridON(); }
    LiveViewDisplay *liveViewDisplay() { return &m_liveViewDisplay; }
    QQuickItem *displayItem() const;
    bool histogramOn() const { return m_histogramOn; }
    bool clippingOn() const { return m_clippingOn; }
    bool peakingOn() const { return m_peakingOn; }
    bool exposureAidsAllowed() const { return m_exposureAidsAllowed; }
    // A screen with its own picture over the live view (the motion detector's) shows
    // none of the aids; the choice is kept for the next screen.
    void setExposureAidsAllowed(bool allowed);
    // Whether the current screen has room for their switch (the side-by-side capture,
    // whose halves are saved, has none).
    bool exposureAidsSwitchShown() const { return m_exposureAidsSwitchShown; }
    void setExposureAidsSwitchShown(bool shown);

Q_SIGNALS:
    void liveViewResponseStatusUpdate(const QString &status);
    void displayRotationChanged();
    void gridONChanged();
    void exposureAidsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void rotate(const char *name);
    void applySizingRule();
    void applyExposureAids();

    LiveViewDisplay m_liveViewDisplay;
    LiveViewDisplayItem *m_displayItem;
    bool m_histogramOn = false;
    bool m_clippingOn = false;
    bool m_peakingOn = false;
    bool m_exposureAidsAllowed = true;
    bool m_exposureAidsSwitchShown = true;
};
