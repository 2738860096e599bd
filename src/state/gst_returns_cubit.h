#pragma once
#include "models/gstr1_review.h"
#include "models/input/gst_period.h"
#include "services/api_v1/reply.h"
#include "state/cubit.h"

#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>

struct GstReturnsInitial {};
struct GstReturnsLoading {};
// A fetched GSTR-1: the reply as received (for the file and the workbook) and what the till shows of it.
struct GstReturnsView {
    std::shared_ptr<const models::json> reply;
    Gstr1Review review;
};
// The return could not be fetched or read; its one notice has been shown.
struct GstReturnsError {
    QString message;
};

using GstReturnsState = std::variant<GstReturnsInitial, GstReturnsLoading, GstReturnsView, GstReturnsError>;

// Fetches the GSTR-1 of a month or quarter. A failed request or a reply its reader refuses shows one
// notice and publishes GstReturnsError.
class GstReturnsCubit : public Cubit<GstReturnsState> {
public:
    GstReturnsCubit() : Cubit(GstReturnsInitial{}) {}

    // Loading, then the view or the error.
    QCoro::Task<> getGstr1(GstPeriod period);

private:
    QCoro::Task<> _load(GstPeriod period);
};
