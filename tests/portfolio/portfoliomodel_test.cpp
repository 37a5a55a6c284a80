#include <gtest/gtest.h>

#include <QModelIndex>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "portfolio.h"
#include "portfoliofile.h"
#include "portfoliomodel.h"
#include "boundarypricing.h"
#include "rowpricing.h"
#include "stdoutcapture.h"
#include "testoptions.h"

// The portfolio model as the views and a recomputation off the window's
// thread use it: results handed back by row id, edits through the item
// model, and the one entry point that prices a row.

namespace {

using Series = CPortfolioModel::Series;

_argument_t AmericanOption(int callPut, double strike, double vol)
{
    _argument_t args = MakeOption(callPut, kAmerican, 100.0, strike, 60 / 365.0, 0.025, 0.01, vol, 8);
    args.tolerance = 0.001;
    return args;
}

bool SameSeries(const Series &a, const Series &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double aFields[] = {a[i].first, a[i].second.price, a[i].second.delta, a[i].second.gamma,
                                  a[i].second.theta, a[i].second.rho, a[i].second.vega};
        const double bFields[] = {b[i].first, b[i].second.price, b[i].second.delta, b[i].second.gamma,
                                  b[i].second.theta, b[i].second.rho, b[i].second.vega};
        if (std::memcmp(aFields, bFields, sizeof aFields) != 0)
            return false;
    }
    return true;
}

// A snapshot priced while the portfolio moves on: results come back by id,
// only where the row is still as the snapshot saw it; a changed row and a
// new one are in the next snapshot, a removed one is gone. The series then
// equals that of a portfolio built afresh from the rows as they are.
TEST(PortfolioModel, ResultsComeBackByIdWhereTheRowIsStillAsPriced)
{
    CPortfolioModel model;
    model.SetGrid(_price_grid_t{90.0, 110.0, 5});
    const RowId kept = model.AppendRow(AmericanOption(kPut, 100.0, 0.30));
    const RowId edited = model.AppendRow(AmericanOption(kCall, 95.0, 0.25), -2);
    const RowId removed = model.AppendRow(AmericanOption(kCall, 105.0, 0.35));

    const _portfolio_snapshot_t first = model.Snapshot();
    ASSERT_EQ(first.rows.size(), 3u);
    const _priced_snapshot_t priced = PriceSnapshot(first, 2);

    ASSERT_TRUE(model.SetField(edited, OptionField::Strike, 96.0));
    EXPECT_EQ(CapturedStdout([&] { model.TakeRow(removed); }), "3\n2\n");
    const RowId added = model.AppendRow(AmericanOption(kPut, 110.0, 0.40), 3);
    EXPECT_GT(model.Generation(), first.generation);
    model.ApplyResults(priced);

    const _portfolio_snapshot_t second = model.Snapshot();
    std::vector<RowId> stale;
    for (const auto &row : second.rows)
        stale.push_back(row.first);
    EXPECT_EQ(stale, (std::vector<RowId>{edited, added}));
    model.ApplyResults(PriceSnapshot(second, 1));
    EXPECT_TRUE(model.Snapshot().rows.empty());

    CPortfolio fresh;
    for (int row = 0; row < model.rowCount(); ++row)
        fresh.AddElement(model.Element(model.IdAt(row))->args)->SetQuantity(model.Element(model.IdAt(row))->quantity);
    EXPECT_TRUE(SameSeries(model.UpdateSeries(), fresh.CreateGreeksSeries(90.0, 110.0, 5)));
    EXPECT_EQ(model.RowOf(kept), 0);
    EXPECT_EQ(model.RowOf(removed), -1);
}

// A row entered with no price of its own takes the model's as its row shows
// it, to the entry's four decimals: the book's cost is what the rows show,
// and the book saved and read again has nothing to round.
TEST(PortfolioModel, AnEntryTakenFromTheModelIsThePriceAsShown)
{
    CPortfolioModel model;
    model.SetGrid(_price_grid_t{90.0, 110.0, 5});
    const RowId id = model.AppendRow(AmericanOption(kPut, 101.3, 0.317));
    model.ApplyResults(PriceSnapshot(model.Snapshot(), 1));
    const double entry = model.Element(id)->entryPrice;
    const double price = model.Results(0).atReference.greeks.price;
    ASSERT_FALSE(std::isnan(entry));
    EXPECT_NE(entry, price);
    EXPECT_NEAR(entry, price, 0.5e-4);
    EXPECT_EQ(entry, QString::number(entry, 'f', 4).toDouble());
    EXPECT_EQ(model.TotalAtReference().cost, entry);

    _portfolio_file_t file;
    file.rows.push_back(_portfolio_file_row_t{model.Element(id)->args, 1, entry});
    _portfolio_file_t read;
    QString problem;
    ASSERT_TRUE(DecodePortfolio(EncodePortfolio(file), read, problem)) << problem.toStdString();
    EXPECT_TRUE(read.rounded.isEmpty()) << read.rounded.join(", ").toStdString();
    EXPECT_EQ(read.rows.at(0).entryPrice, entry);
}

// A table's edits reach the record in model units exactly as a row's
// editors write them, and are announced for their cell alone, besides the
// row's result cells, which no longer answer for it; what a row cannot
// change is not editable, nor is a result.
TEST(PortfolioModel, TableEditsConvertUnitsAsTheRowsDo)
{
    CPortfolioModel model;
    model.AppendRow(AmericanOption(kPut, 100.0, 0.30));
    std::vector<QModelIndex> announced;
    int resultAnnouncements = 0;
    QObject::connect(&model, &CPortfolioModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         if (CPortfolioModel::IsResultColumn(from.column())) {
                             EXPECT_EQ(from.row(), to.row());
                             EXPECT_EQ(to.column(), model.columnCount() - 1);
                             ++resultAnnouncements;
                             return;
                         }
                         EXPECT_EQ(from, to);
                         announced.push_back(from);
                     });
    struct Case {
        OptionField field;
        double shown;
        double stored;  // in model units
    };
    const Case cases[] = {
        {OptionField::Strike, 95.5, 95.5}, {OptionField::Time, 30.0, 30 / 365.0},
        {OptionField::Rate, 2.5, 0.025},   {OptionField::DivRate, 1.5, 0.015},
        {OptionField::Vol, 45.5, 0.455},   {OptionField::Quantity, -3, -3},
    };
    for (const Case &c : cases) {
        const QModelIndex cell = model.index(0, CPortfolioModel::ColumnOf(c.field));
        ASSERT_TRUE(model.setData(cell, c.shown)) << model.headerData(cell.column(), Qt::Horizontal).toString().toStdString();
        const _portfolio_element_t &record = *model.Element(model.IdAt(0));
        const double stored =
            c.field == OptionField::Quantity ? record.quantity : record.args.*OptionFieldOf(c.field).number;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_EQ(model.data(cell).toDouble(), c.shown);
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(), cell);
    }
    EXPECT_EQ(announced.size(), std::size(cases));
    EXPECT_EQ(resultAnnouncements, static_cast<int>(std::size(cases)));

    const QModelIndex callPut = model.index(0, CPortfolioModel::ColumnOf(OptionField::CallPut));
    EXPECT_EQ(model.data(callPut).toString(), QString("P"));
    EXPECT_FALSE(model.flags(callPut) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(callPut, 0));
    const QModelIndex value = model.index(0, CPortfolioModel::FirstResultColumn());
    EXPECT_FALSE(model.flags(value) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(value, 1.0));
    QStringList captions;
    for (int column = 0; column < model.columnCount(); ++column)
        captions << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"C/P", "E/A", "Strike", "Time", "Rate", "DivRate", "Vol", "Steps", "Quant", "Entry", "Value",
                                     "Delta", "Gamma", "Theta", "Rho", "Vega"}));
}

// A point says why its values cannot be trusted, whether or not the engine
// reported a code; values that are not numbers for a reason of their own
// carry no failure.
TEST(PriceRow, NamesWhyAPointCannotBeTrusted)
{
    struct Case {
        const char *name;
        _argument_t args;
        int errorCode;
        int failure;
        bool finitePrice;
        bool finiteGamma;
    };
    _argument_t americanFlat = AmericanOption(kPut, 100.0, 0.0);
    _argument_t europeanFlat = americanFlat;
    europeanFlat.euroAmer = kEuropean;
    _argument_t atExpiry = AmericanOption(kCall, 110.0, 0.30);
    atExpiry.euroAmer = kEuropean;
    atExpiry.time = 0.0;
    const Case cases[] = {
        {"sound", AmericanOption(kPut, 100.0, 0.30), kErrorNone, kErrorNone, true, true},
        {"European, volatility 0", europeanFlat, kErrorVol, kErrorVol, true, true},
        {"American, volatility 0", americanFlat, kErrorNone, kErrorVol, false, false},
        {"at expiry", atExpiry, kErrorNone, kErrorNone, true, true},
    };
    for (const Case &c : cases) {
        const _row_point_t point = PriceRow(_row_inputs_t{c.args, 0.0}, 100.0);
        EXPECT_EQ(point.greeks.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(point.failure, c.failure) << c.name;
        if (c.errorCode != kErrorNone)
            continue;
        EXPECT_EQ(std::isfinite(point.greeks.price), c.finitePrice) << c.name;
        EXPECT_EQ(std::isfinite(point.greeks.gamma), c.finiteGamma) << c.name;
    }
}

// An Auto row (steps 0): an American one before expiry is priced on its
// exercise boundary, one pricer serving the whole grid and the reference,
// bit for bit what PriceRow gives at each price on its own and what the
// engine gives, at any number of threads; its horizon row likewise. A
// European Auto row takes the closed form and no step count is held
// against it.
TEST(PriceRow, AutoRowsArePricedOnTheExerciseBoundary)
{
    _argument_t american = AmericanOption(kPut, 110.0, 0.30);
    american.steps = kAutoRowSteps;
    _argument_t european = american;
    european.euroAmer = kEuropean;
    _portfolio_snapshot_t snapshot;
    snapshot.grid = _price_grid_t{80.0, 130.0, 11};
    snapshot.reference = 100.0;
    snapshot.horizonDays = 20.0;
    snapshot.rows = {{1, _row_inputs_t{american, 0.0}}, {2, _row_inputs_t{european, 0.0}}};
    snapshot.horizonRows = {{1, _row_inputs_t{american, 0.0}}};

    for (int threads : {1, 3}) {
        const _priced_snapshot_t priced = PriceSnapshot(snapshot, threads);
        const _row_results_t &auto_ = priced.rows[0].results;
        for (int i = 0; i < snapshot.grid.count; ++i) {
            const double s = snapshot.grid.PriceAt(i);
            const _row_point_t alone = PriceRow(snapshot.rows[0].second, s);
            _argument_t at = american;
            at.underlying = s;
            _greeks_t engine;
            ASSERT_EQ(CalculateOnBoundary(at, engine), 0);
            for (const auto field : kGreekFields) {
                EXPECT_EQ(auto_.points[static_cast<std::size_t>(i)].greeks.*field, alone.greeks.*field) << s;
                EXPECT_EQ(alone.greeks.*field, engine.*field) << s;
            }
            EXPECT_EQ(auto_.points[static_cast<std::size_t>(i)].failure, kErrorNone) << s;
            EXPECT_EQ(priced.rows[1].results.points[static_cast<std::size_t>(i)].failure, kErrorNone) << s;
            EXPECT_EQ(priced.horizons[0].horizon.points[static_cast<std::size_t>(i)].greeks.price,
                      PriceRowAtHorizon(snapshot.horizonRows[0].second, s, snapshot.horizonDays).greeks.price)
                << s;
        }
        _argument_t atReference = american;
        atReference.underlying = snapshot.reference;
        _greeks_t engine;
        _greeks_error_t estimate;
        ASSERT_EQ(CalculateOnBoundaryWithErrorEstimate(atReference, engine, estimate), 0);
        EXPECT_EQ(auto_.atReference.greeks.price, engine.price);
        EXPECT_EQ(auto_.atReference.greeks.vega, engine.vega);
        EXPECT_EQ(auto_.referenceError.price, estimate.price);
        EXPECT_GT(auto_.referenceError.price, 0.0);
    }
}

}  // namespace
