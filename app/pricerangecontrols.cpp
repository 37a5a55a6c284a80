/*
 * Builds the reference-price, span and horizon controls and keeps them and the model in step. The
 * constructor makes the widgets, shows the model's range while following the underlying box, and
 * bounds the horizon before it connects any signal, so none of those first settings runs a
 * handler. After that, each change to a control goes through StoreRange or StoreHorizon. These
 * write into the model and emit RangeChanged only when the model's generation moved. Changes to
 * the model's rows or days rerun BoundHorizon, which shares wantedHorizon and the bounding flag
 * with the horizon box's handler.
 */
#include "pricerangecontrols.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "inputsetup.h"
#include "optionfields.h"
#include "portfoliomodel.h"
#include "widgetnaming.h"

namespace {

// The span box moves in steps such as ×1.50 to ×1.55.
constexpr double kSpanStep = 0.05;
constexpr int kSpanDecimals = 2;

const char kReferenceTip[] =
    "Reference price, in currency: the plot is centred on it and the table priced at it. "
    "With \"= S\" it follows the calculator's S";
const char kFollowTip[] = "The reference price follows the calculator's S";
const char kSpanTip[] = "The plot runs from the reference price divided by this to the reference price times this";
const char kHorizonTip[] =
    "Also draws the portfolio's value this many calendar days from today, up to the earliest expiry, "
    "where that option is worth its payoff (with Price on a curve)";

}  // namespace

CPriceRangeControls::CPriceRangeControls(CPortfolioModel &model, QDoubleSpinBox *underlying, QObject *parent)
    : QObject(parent), model(model), underlying(underlying)
{
    CreateControls();
    ShowModelRange(true);
    BoundHorizon();
    ConnectControls();
}

QHBoxLayout *CPriceRangeControls::RangeLayout() const
{
    return rangeLayout;
}

QHBoxLayout *CPriceRangeControls::HorizonLayout() const
{
    return horizonLayout;
}

void CPriceRangeControls::CreateControls()
{
    rangeLayout = Named(new QHBoxLayout, "priceRangeLayout");
    rangeLayout->setAlignment(Qt::AlignLeft);
    horizonLayout = Named(new QHBoxLayout, "horizonLayout");
    // The reference box takes the underlying field's step and decimals, so it reads like S.
    const _option_field_t &price = OptionFieldOf(OptionField::Underlying);
    referenceSpinBox = Named(new QDoubleSpinBox, "referencePriceSpinBox");
    SetupDoubleSpinBox(referenceSpinBox, kMinimumReferencePrice, kMaximumReferencePrice, price.calculatorStep,
                       price.decimals);
    followCheckBox = Named(new QCheckBox(QStringLiteral("= S")), "followUnderlyingCheckBox");
    followCheckBox->setChecked(true);
    spanSpinBox = Named(new QDoubleSpinBox, "priceSpanSpinBox");
    SetupDoubleSpinBox(spanSpinBox, kMinimumPriceSpan, kMaximumPriceSpan, kSpanStep, kSpanDecimals);
    spanSpinBox->setPrefix(QStringLiteral("\u00d7"));
    spanSpinBox->setValue(model.PriceSpan());
    horizonCheckBox = Named(new QCheckBox(QStringLiteral("Horizon: ")), "horizonCheckBox");
    const _option_field_t &time = OptionFieldOf(OptionField::Time);
    horizonSpinBox = Named(new QDoubleSpinBox, "horizonSpinBox");
    SetupDoubleSpinBox(horizonSpinBox, 0.0, time.maximum, time.calculatorStep, time.decimals);
    horizonSpinBox->setSuffix(QStringLiteral(" days"));
    // "45" is read once typed, never as 4 days on the way.
    horizonSpinBox->setKeyboardTracking(false);
    // Starts disabled because its check box starts unchecked; it is enabled only while the price
    // is shown and the box is checked.
    horizonSpinBox->setEnabled(false);

    auto *referenceLabel = Named(new QLabel(QStringLiteral("Reference: ")), "referenceLabel");
    auto *spanLabel = Named(new QLabel(QStringLiteral("Span: ")), "spanLabel");
    for (QWidget *widget : {static_cast<QWidget *>(referenceLabel), static_cast<QWidget *>(referenceSpinBox)})
        widget->setToolTip(QLatin1String(kReferenceTip));
    followCheckBox->setToolTip(QLatin1String(kFollowTip));
    spanLabel->setToolTip(QLatin1String(kSpanTip));
    spanSpinBox->setToolTip(QLatin1String(kSpanTip));
    horizonCheckBox->setToolTip(QLatin1String(kHorizonTip));
    horizonSpinBox->setToolTip(QLatin1String(kHorizonTip));
    for (QWidget *widget : std::initializer_list<QWidget *>{referenceLabel, referenceSpinBox, followCheckBox, spanLabel,
                                                            spanSpinBox})
        rangeLayout->addWidget(widget);
    horizonLayout->addWidget(horizonCheckBox);
    horizonLayout->addWidget(horizonSpinBox);
}

void CPriceRangeControls::ConnectControls()
{
    // Picks the double overload of valueChanged for the connections below.
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(underlying, valueChanged, this, [this] {
        if (followCheckBox->isChecked())
            FollowUnderlying();
    });
    // A price of one's own stops the following.
    connect(referenceSpinBox, valueChanged, this, [this] {
        {
            // Unchecks without emitting toggled.
            const QSignalBlocker quiet(followCheckBox);
            followCheckBox->setChecked(false);
        }
        StoreRange();
    });
    // Checking the box again pulls the reference back to S at once; unchecking leaves the
    // reference where it is.
    connect(followCheckBox, &QCheckBox::toggled, this, [this](bool follow) {
        if (follow)
            FollowUnderlying();
    });
    connect(spanSpinBox, valueChanged, this, [this] { StoreRange(); });
    connect(horizonCheckBox, &QCheckBox::toggled, this, [this] {
        horizonSpinBox->setEnabled(priceShown && horizonCheckBox->isChecked());
        StoreHorizon();
    });
    connect(horizonSpinBox, valueChanged, this, [this] {
        // A value set by BoundHorizon is not the user's wish. If the user asked for 45 and an
        // expiry typed as 30 caps the box at 30, the clamp arrives here with bounding set, so
        // wantedHorizon stays 45 while 30 is stored.
        if (!bounding)
            wantedHorizon = horizonSpinBox->value();
        StoreHorizon();
    });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { BoundHorizon(); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { BoundHorizon(); });
    // Only a change of days moves the earliest expiry.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // dataChanged covers the columns from..to inclusively, so a change to the strike alone
        // skips the bounding.
        const int days = CPortfolioModel::ColumnOf(OptionField::Time);
        if (from.column() <= days && days <= to.column())
            BoundHorizon();
    });
}

void CPriceRangeControls::ShowModelRange(bool followUnderlying)
{
    {
        // Blocked so that the three sets only show the model's values. Otherwise the reference
        // handler would uncheck the follow box, and each set would store and announce on its own.
        const QSignalBlocker quietSpan(spanSpinBox);
        const QSignalBlocker quietReference(referenceSpinBox);
        const QSignalBlocker quietFollow(followCheckBox);
        spanSpinBox->setValue(model.PriceSpan());
        referenceSpinBox->setValue(model.ReferencePrice());
        followCheckBox->setChecked(followUnderlying);
    }
    // The model keeps a file's range to its last bit; the boxes show it to
    // their decimals.
    if (followUnderlying)
        FollowUnderlying();
}

void CPriceRangeControls::SetPriceShown(bool shown)
{
    priceShown = shown;
    horizonCheckBox->setEnabled(shown);
    horizonSpinBox->setEnabled(shown && horizonCheckBox->isChecked());
    // With no price shown, kNoHorizon is stored, which takes the horizon line out.
    StoreHorizon();
}

QString CPriceRangeControls::HorizonTitle(double days)
{
    // QString::number gives 1 as "1" and 2.5 as "2.5": "Price in 1 day", "Price in 2.5 days".
    return QStringLiteral("Price in %1 %2").arg(QString::number(days), days == 1.0 ? "day" : "days");
}

void CPriceRangeControls::FollowUnderlying()
{
    {
        // Blocked so that the reference handler does not uncheck the follow box this call relies
        // on.
        const QSignalBlocker quiet(referenceSpinBox);
        referenceSpinBox->setValue(underlying->value());
    }
    StoreRange();
}

void CPriceRangeControls::StoreRange()
{
    // Comparing generations keeps a write that changes nothing, such as the same range again, from
    // announcing a recompute.
    const auto before = model.Generation();
    model.SetPriceRange(referenceSpinBox->value(), spanSpinBox->value());
    if (model.Generation() != before)
        emit RangeChanged();
}

void CPriceRangeControls::StoreHorizon()
{
    const double days = priceShown && horizonCheckBox->isChecked() ? horizonSpinBox->value() : kNoHorizon;
    const auto before = model.Generation();
    model.SetHorizon(days);
    if (model.Generation() != before)
        emit RangeChanged();
}

void CPriceRangeControls::BoundHorizon()
{
    // With no rows the bound stays at the Time field's own maximum.
    double earliest = OptionFieldOf(OptionField::Time).maximum;
    for (int row = 0; row < model.rowCount(); ++row)
        earliest = std::min(earliest, model.Element(model.IdAt(row))->Shown(OptionField::Time));
    // A shorter expiry pulls the horizon in with it, which is then stored;
    // a longer one again lets it back out to the horizon asked for.
    bounding = true;
    horizonSpinBox->setMaximum(earliest);
    // wantedHorizon below zero means none asked for yet. This only raises the value, since
    // lowering already happens when setMaximum clamps it. For example, with 45 wanted and a cap of
    // 30, an expiry of 60 sets the box back to min(45, 60) = 45.
    if (wantedHorizon >= 0.0 && horizonSpinBox->value() < std::min(wantedHorizon, earliest))
        horizonSpinBox->setValue(std::min(wantedHorizon, earliest));
    bounding = false;
}
