#pragma once

#include <QWidget>

// "WAIT STORING SETTING": the notice the Duna-range panel shows while the devices store their
// image settings. It has no close button: it goes when the devices report the store ended.
class Tduna_Form_wait_storing_settings : public QWidget
{
public:
    explicit Tduna_Form_wait_storing_settings(QWidget *parent = nullptr);

    // Shows the notice over the middle of `anchor` (nullptr: where it is), or closes it.
    void showStoring(bool storing, QWidget *anchor);
};
